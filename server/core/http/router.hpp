#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/http/message.hpp"

namespace vhms::http {

// A plain table: each route is one line naming its method, path (or path prefix) and handler.
class Router {
public:
    void exact(std::string method, std::string path, Handler handler);
    // Matches every path that starts with the prefix; the handler reads the rest itself.
    void prefix(std::string method, std::string prefix, Handler handler);
    void fallback(Handler handler);
    Response operator()(const Request& req) const;
    // Whether no route claims the request's path, so the fallback answers it.
    bool falls_back(const Request& req) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool is_prefix;
        Handler handler;
        bool matches(std::string_view request_path) const;
    };
    std::vector<Route> routes_;
    Handler fallback_;
};

}  // namespace vhms::http
