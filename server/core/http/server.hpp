#pragma once
#include <memory>

#include "core/http/message.hpp"
#include "core/settings.hpp"

namespace vhms::http {

// The only place that knows about sockets. Requests are read on a few network threads and
// handed to a bounded worker pool, so a slow database call never stalls other connections.
class Server {
public:
    Server(const Settings& settings, Handler handler);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    unsigned short port() const;
    // Serves until stop() or SIGINT/SIGTERM; requests in flight are answered before it returns.
    void run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vhms::http
