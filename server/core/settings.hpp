#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace vhms {

// Every worker holds a database connection and spends most of a request waiting on it: twice the
// processor threads (at least 4) keeps PostgreSQL busy without more backends than the cores can
// run, which on a small server only made each request wait longer.
std::size_t default_worker_count();
// One network thread per four processor threads, at least one: on a small server shared with
// PostgreSQL a second one only adds wake-ups between the two.
std::size_t default_io_thread_count();

// Everything the service is told by its environment; read once at start.
struct Settings {
    std::string bind_address = "127.0.0.1";
    unsigned short port = 8080;
    std::string database_url;        // runtime role, owns nothing
    std::string database_owner_url;  // migration owner
    std::vector<std::string> allowed_origins;
    std::string tls_cert_file;
    std::string tls_key_file;
    std::size_t io_threads = default_io_thread_count();
    std::size_t workers = default_worker_count();
    std::size_t queue_limit = 2048;
    std::size_t queue_bytes_limit = std::size_t{64} << 20;  // request bodies waiting for a worker
    std::size_t max_connections = 10'000;                  // lowered to what the descriptor limit allows
    std::size_t max_connections_per_address = 500;
    // Beyond the cap, the machine's own address (the desktop window, a local health check) still
    // gets this many connections.
    std::size_t local_reserve = 32;
    std::size_t max_body_bytes = 1 << 20;
    std::chrono::seconds header_timeout{15};
    std::chrono::seconds idle_timeout{75};
    // Limits of the runtime role's statements; operator commands connect as the owner without them.
    std::chrono::milliseconds statement_timeout{5000};
    std::chrono::milliseconds lock_timeout{2000};
    // Anonymous reads (boards, public pages) one address may make in ten minutes; raised where a
    // whole lobby's screens reach the service through one address.
    std::size_t public_reads_per_address = 1200;

    std::string state_dir = ".";       // mail folder and generated keys live here by default
    std::string public_url;            // where browsers reach this service; recovery links may return here
    std::string secret_key_hex;        // encrypts TOTP seeds; else read from (or generated into) the key file
    std::string secret_key_path;       // default: state_dir/secret.key
    std::string smtp_url;              // smtp://host:587 (credentials in the URL); unset: mail folder
    std::string mail_from = "no-reply@velmora-hospital.example";
    std::string mail_dir;

    std::string backup_dir;            // default: state_dir/backups
    std::size_t backup_keep = 14;      // newest backups kept; older ones are removed after a backup
    std::string pg_bin_dir = "/usr/lib/postgresql/15/bin";  // pg_dump and pg_restore

    std::string secret_key_file() const { return secret_key_path.empty() ? state_dir + "/secret.key" : secret_key_path; }
    // Origins a recovery link may return to.
    std::vector<std::string> redirect_origins() const;

    static Settings from_environment();
};

}  // namespace vhms
