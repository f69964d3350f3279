#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace vhms {

// Everything the service is told by its environment; read once at start.
struct Settings {
    std::string bind_address = "127.0.0.1";
    unsigned short port = 8080;
    std::string database_url;        // runtime role, owns nothing
    std::string database_owner_url;  // migration owner
    std::vector<std::string> allowed_origins;
    std::string tls_cert_file;
    std::string tls_key_file;
    std::size_t io_threads = 2;
    std::size_t workers = 16;
    std::size_t queue_limit = 2048;
    std::size_t max_body_bytes = 1 << 20;
    std::chrono::seconds header_timeout{15};
    std::chrono::seconds idle_timeout{75};

    static Settings from_environment();
};

}  // namespace vhms
