#include "client_files.hpp"

#include "catalogue/embedded.hpp"

namespace vhms {

http::Response serve_client_file(const http::Request& req) {
    if (req.method != "GET" && req.method != "HEAD")
        return http::Response::json(405, R"({"success":false,"error":"Method not allowed."})");
    // A browser reaches the service over http(s), never through the desktop host's scheme, so
    // the page policy names no separate backend: the API is the page's own origin.
    catalogue::ServeOptions options = catalogue::embedded_serve_options();
    options.backend_url = {};
    catalogue::Response file = catalogue::respond(catalogue::embedded_catalogue(), req.target, options);
    http::Response res{file.status, std::move(file.headers), std::move(file.body)};
    if (req.method == "HEAD") res.body.clear();
    return res;
}

}  // namespace vhms
