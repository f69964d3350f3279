/*
 * Formats structured log lines as one JSON object each and queues them on a process-wide Sink,
 * whose writer thread drains the queue to standard error. info, warn and error all go through
 * write, which builds the line with a UTC millisecond timestamp and escaped event and field text,
 * then pushes it. The Sink is created on first use. Its destructor runs at normal exit and stops
 * the writer only after everything queued has been written.
 */
#include "core/log.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

namespace vhms::log {
namespace {

// Lines are handed to a writer thread, so a request never waits on standard error (a slow
// pipe, a busy terminal). What is still queued is written when the program ends normally.
class Sink {
public:
    Sink() : writer_([this] { run(); }) {}
    ~Sink() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }

    void push(const std::string& line) {
        {
            std::lock_guard lock(mutex_);
            // A reader that stopped reading must not make the service grow without bound.
            if (queued_.size() + line.size() > kMaxQueued) {
                ++dropped_;
                return;
            }
            queued_ += line;
        }
        wake_.notify_one();
    }

private:
    static constexpr std::size_t kMaxQueued = 8 << 20;

    void run() {
        std::string batch;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            // Returns only once stopping is set and the queue is empty, so lines queued before
            // destruction still reach stderr.
            if (queued_.empty() && stopping_) return;
            // The swap takes the whole queue at once and leaves queued_ empty, so pushers can keep
            // appending while this batch is written without the lock.
            batch.swap(queued_);
            const long dropped = std::exchange(dropped_, 0);
            lock.unlock();
            // The drop notice follows the batch it was counted with. The count was reset above, so
            // each loss is reported once.
            if (dropped > 0) batch += "{\"level\":\"warn\",\"event\":\"log.dropped\",\"lines\":\"" + std::to_string(dropped) + "\"}\n";
            std::fwrite(batch.data(), 1, batch.size(), stderr);
            batch.clear();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string queued_;
    long dropped_ = 0;
    bool stopping_ = false;
    std::thread writer_;
};

Sink& sink() {
    static Sink s;
    return s;
}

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
    // The milliseconds come from the same time point as secs, giving for example 12:00:05.042Z.
    std::snprintf(stamp + len, sizeof stamp - len, ".%03dZ", static_cast<int>(millis));
    std::string line = "{\"ts\":\"";
    line += stamp;
    line += "\",\"level\":\"";
    // level is written unescaped. Only the three literals passed by info, warn and error ever
    // reach it.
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
    sink().push(line);
}
}  // namespace

void info(std::string_view event, std::initializer_list<Field> fields) { write("info", event, fields); }
void warn(std::string_view event, std::initializer_list<Field> fields) { write("warn", event, fields); }
void error(std::string_view event, std::initializer_list<Field> fields) { write("error", event, fields); }

}  // namespace vhms::log
