#include "client_files.hpp"

#include <array>

#include "catalogue/embedded.hpp"

namespace vhms {

namespace {
// "/app/patients/<id>" is answered with the Patient 360 page, which reads the id from the
// address, as a static web deployment of the client rewrites it; the desktop window links with
// "?id=" instead.
std::string target_of(const http::Request& req) {
    constexpr std::string_view kPatients = "/app/patients/";
    std::string_view path = req.path;
    if (!path.starts_with(kPatients)) return req.target;
    path.remove_prefix(kPatients.size());
    if (path.ends_with('/')) path.remove_suffix(1);
    if (path.empty() || path == "preview" || path.starts_with("preview.") || path.find('/') != std::string_view::npos)
        return req.target;
    return "/app/patients/preview";
}
}  // namespace

http::Response serve_client_file(const http::Request& req) {
    if (req.method != "GET" && req.method != "HEAD")
        return http::Response::json(405, R"({"success":false,"error":"Method not allowed."})");
    // A browser reaches the service over http(s), never through the desktop host's scheme, so
    // the page policy names no separate backend: the API is the page's own origin.
    catalogue::ServeOptions options = catalogue::embedded_serve_options();
    options.backend_url = {};
    catalogue::Response file = catalogue::respond(catalogue::embedded_catalogue(), target_of(req), options);
    // No other site may show a page of ours inside its own, where a click could be stolen.
    static constexpr std::array<std::string_view, 1> kNoFraming = {"'none'"};
    bool page = false;
    for (auto& [name, value] : file.headers) {
        if (name != "Content-Security-Policy") continue;
        value = catalogue::add_sources(value, "frame-ancestors", kNoFraming);
        page = true;
    }
    http::Response res{file.status, std::move(file.headers), std::move(file.body)};
    if (page) res.set_header("X-Frame-Options", "DENY");
    if (req.method == "HEAD") res.body.clear();
    return res;
}

}  // namespace vhms
