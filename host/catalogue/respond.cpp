#include <algorithm>
#include <exception>

#include "catalogue/serve.hpp"

namespace vhms::catalogue {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

Response base_response(int status, const ServeOptions& options) {
    Response response;
    response.status = status;
    if (!options.allow_origin.empty()) response.headers.emplace_back("Access-Control-Allow-Origin", options.allow_origin);
    // Route payloads are text/plain on purpose; a browser must not second-guess that.
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
}

Response server_error(const ServeOptions& options) {
    Response response = base_response(500, options);
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.body = "Internal Server Error";
    return response;
}

}  // namespace

std::string_view Response::header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return ascii_lower(a) == ascii_lower(b); }))
            return v;
    }
    return {};
}

Response respond(const Catalogue& catalogue, std::string_view request_path, const ServeOptions& options) {
    try {
        const Resolved resolved = resolve(catalogue, request_path);
        if (!resolved.entry) return server_error(options);
        std::optional<std::string> bytes = decompress(*resolved.entry);
        if (!bytes) return server_error(options);

        Response response = base_response(200, options);
        const std::string_view type = content_type(resolved.entry->key, *bytes);
        response.headers.emplace_back("Content-Type", type);
        // Keyed on what is sent, not on the name: anything delivered as a page gets the policy.
        if (type == "text/html")
            response.headers.emplace_back("Content-Security-Policy", csp_header(catalogue, resolved.entry->key, options));
        response.body = std::move(*bytes);
        return response;
    } catch (const std::exception&) {  // allocation failure, mostly: answer, never take the host down
        return server_error(options);
    }
}

}  // namespace vhms::catalogue
