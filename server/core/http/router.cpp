/*
 * Dispatches a request by scanning its routes in registration order. The first route whose path
 * and method both match answers it. A path that matches only under another method gets 405, and an
 * unmatched path goes to the fallback, or gets 404 when none is set.
 */
#include "core/http/router.hpp"

namespace vhms::http {

void Router::exact(std::string method, std::string path, Handler handler) {
    routes_.push_back({std::move(method), std::move(path), false, std::move(handler)});
}

void Router::prefix(std::string method, std::string prefix, Handler handler) {
    routes_.push_back({std::move(method), std::move(prefix), true, std::move(handler)});
}

void Router::fallback(Handler handler) { fallback_ = std::move(handler); }

bool Router::Route::matches(std::string_view request_path) const {
    // A prefix matches any path that begins with it: "/api" matches "/api/x" and also "/apix".
    return is_prefix ? request_path.starts_with(path) : request_path == path;
}

bool Router::falls_back(const Request& req) const {
    for (const auto& r : routes_)
        if (r.matches(req.path)) return false;
    return true;
}

Response Router::operator()(const Request& req) const {
    bool path_known = false;
    for (const auto& r : routes_) {
        if (!r.matches(req.path)) continue;
        path_known = true;
        // Registration order matters: an earlier prefix route shadows later routes it also covers
        // for the same method.
        if (r.method == req.method) return r.handler(req);
    }
    // The fallback is never consulted for a known path, even when only the method is wrong.
    if (path_known) return Response::json(405, R"({"success":false,"error":"Method not allowed."})");
    if (fallback_) return fallback_(req);
    return Response::json(404, R"({"success":false,"error":"Not found."})");
}

}  // namespace vhms::http
