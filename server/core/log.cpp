#include "core/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace vhms::log {
namespace {
std::mutex g_mutex;

void append_escaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
}

void write(std::string_view level, std::string_view event, std::initializer_list<Field> fields) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char stamp[40];
    const auto len = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(stamp + len, sizeof stamp - len, ".%03dZ", static_cast<int>(millis));
    std::string line = "{\"ts\":\"";
    line += stamp;
    line += "\",\"level\":\"";
    line += level;
    line += "\",\"event\":\"";
    append_escaped(line, event);
    line += '"';
    for (const auto& [key, value] : fields) {
        line += ",\"";
        append_escaped(line, key);
        line += "\":\"";
        append_escaped(line, value);
        line += '"';
    }
    line += "}\n";
    std::lock_guard lock(g_mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace

void info(std::string_view event, std::initializer_list<Field> fields) { write("info", event, fields); }
void warn(std::string_view event, std::initializer_list<Field> fields) { write("warn", event, fields); }
void error(std::string_view event, std::initializer_list<Field> fields) { write("error", event, fields); }

}  // namespace vhms::log
