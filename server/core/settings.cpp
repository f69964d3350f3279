/*
 * Builds the service's Settings from environment variables, starting from the struct's defaults
 * and replacing each one only when its variable holds a non-empty value. Numbers go through
 * env_count, which throws on anything that is not a whole decimal number in range. A half-set TLS
 * pair and a missing database URL also throw. Some defaults come from values read earlier: the
 * owner URL falls back to the runtime URL, public_url uses the parsed port, and the backup and
 * mail folders sit under state_dir, so state_dir must be read before them.
 */
#include "core/settings.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace vhms {
namespace {
std::string env(const char* name, std::string fallback = {}) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::size_t env_count(const char* name, std::size_t fallback, std::size_t max) {
    const std::string v = env(name);
    if (v.empty()) return fallback;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
    // The value must be fully consumed and lie within 1..max inclusive: with max 65535, "8080"
    // passes, while "8080x" stops at 'x', and "0" and "65536" are out of range, so all three
    // throw.
    if (*end != '\0' || n == 0 || n > max)
        throw std::runtime_error(std::string(name) + " must be a whole number from 1 to " + std::to_string(max));
    return static_cast<std::size_t>(n);
}

// Splits on commas, dropping leading spaces and any trailing spaces or slashes from each item, and
// skipping items left empty: " a/ ,,b" gives {"a", "b"} and "" gives an empty list.
std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Testing with <= rather than < lets the text after the last comma be processed; start then
    // becomes size+1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && (item.back() == ' ' || item.back() == '/')) item.pop_back();
        if (!item.empty()) out.push_back(item);
        start = end + 1;
    }
    return out;
}
}  // namespace

std::size_t default_worker_count() {
    // hardware_concurrency may report 0, and the floor of 4 covers that: 0 gives 4, 8 gives 16.
    return std::max<std::size_t>(4, 2 * std::size_t{std::thread::hardware_concurrency()});
}

std::size_t default_io_thread_count() {
    // Integer division: 8 processor threads give 2, while 3 or 0 give 0, which the floor raises to
    // 1.
    return std::max<std::size_t>(1, std::thread::hardware_concurrency() / 4);
}

Settings Settings::from_environment() {
    Settings s;
    s.bind_address = env("VHMS_BIND", s.bind_address);
    s.port = static_cast<unsigned short>(env_count("VHMS_PORT", s.port, 65535));
    s.database_url = env("VHMS_DATABASE_URL");
    s.database_owner_url = env("VHMS_DATABASE_OWNER_URL", s.database_url);
    // The desktop host's private origin is always allowed; browsers on the hospital network
    // reach the service on its own origin and need no entry.
    s.allowed_origins = split_list(env("VHMS_ALLOWED_ORIGINS"));
    // Inserted at the front even when the variable is unset, so the list is never empty; a
    // configured copy of the same origin is not removed.
    s.allowed_origins.insert(s.allowed_origins.begin(), "vhms://app");
    s.tls_cert_file = env("VHMS_TLS_CERT");
    s.tls_key_file = env("VHMS_TLS_KEY");
    // Either both files or neither: empty() on each must agree.
    if (s.tls_cert_file.empty() != s.tls_key_file.empty())
        throw std::runtime_error("VHMS_TLS_CERT and VHMS_TLS_KEY must be set together");
    s.io_threads = env_count("VHMS_IO_THREADS", s.io_threads, 64);
    s.workers = env_count("VHMS_WORKERS", s.workers, 1024);
    s.public_reads_per_address = env_count("VHMS_PUBLIC_READS_PER_ADDRESS", s.public_reads_per_address, 100'000'000);
    s.max_body_bytes = env_count("VHMS_MAX_BODY_BYTES", s.max_body_bytes, std::size_t{64} << 20);
    s.max_connections = env_count("VHMS_MAX_CONNECTIONS", s.max_connections, 1'000'000);
    s.max_connections_per_address =
        env_count("VHMS_MAX_CONNECTIONS_PER_ADDRESS", s.max_connections_per_address, 1'000'000);
    // Checked only after the numeric variables are parsed, so a malformed number is reported
    // before a missing URL.
    if (s.database_url.empty()) throw std::runtime_error("VHMS_DATABASE_URL is not set");
    s.state_dir = env("VHMS_STATE_DIR", s.state_dir);
    s.public_url = env("VHMS_PUBLIC_URL", "http://127.0.0.1:" + std::to_string(s.port));
    while (!s.public_url.empty() && s.public_url.back() == '/') s.public_url.pop_back();
    s.secret_key_hex = env("VHMS_SECRET_KEY");
    s.secret_key_path = env("VHMS_SECRET_KEY_FILE");
    s.backup_dir = env("VHMS_BACKUP_DIR", s.state_dir + "/backups");
    s.backup_keep = env_count("VHMS_BACKUP_KEEP", s.backup_keep, 10000);
    s.pg_bin_dir = env("VHMS_PG_BIN", s.pg_bin_dir);
    s.smtp_url = env("VHMS_SMTP_URL");
    s.mail_from = env("VHMS_MAIL_FROM", s.mail_from);
    s.mail_dir = env("VHMS_MAIL_DIR", s.state_dir + "/mail");
    return s;
}

// Starts from the configured origins (the desktop origin first) and adds public_url plus both
// loopback spellings on the configured port; entries may repeat.
std::vector<std::string> Settings::redirect_origins() const {
    std::vector<std::string> out = allowed_origins;
    out.push_back(public_url);
    out.push_back("http://127.0.0.1:" + std::to_string(port));
    out.push_back("http://localhost:" + std::to_string(port));
    return out;
}

}  // namespace vhms
