#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "core/http/message.hpp"
#include "core/settings.hpp"

namespace vhms::http {

// The only place that knows about sockets. Requests are read on a few network threads and
// handed to a bounded worker pool, so a slow database call never stalls other connections.
class Server {
public:
    // Answers that need neither the database nor real work (compiled-in files a browser takes as
    // stored), given on the network thread without a trip through the worker queue; nullopt
    // hands the request to a worker as usual.
    using AtOnce = std::function<std::optional<Response>(const Request&)>;

    Server(const Settings& settings, Handler handler, AtOnce at_once = {});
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
