/*
 * Holds the helpers behind Request and Response. Requests get a header lookup that needs exact
 * lower-case names and a query lookup that percent-decodes the value. Responses get
 * case-insensitive header replacement and a JSON constructor.
 */
#include "core/http/message.hpp"

#include <strings.h>

namespace vhms::http {
namespace {
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

bool percent_decode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // An escape needs two characters after '%'. For "%4" (size 2), i + 2 equals the size, so
        // decoding fails.
        if (i + 2 >= in.size()) return false;
        const int hi = hex_value(in[i + 1]);
        const int lo = hex_value(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // For example, "%2F" gives 2 * 16 + 15 = 47, which is '/'.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string_view Request::header(std::string_view lower_name) const {
    // The comparison is exact, so callers must pass lower-case names, and the first header with
    // that name wins.
    for (const auto& [name, value] : headers)
        if (name == lower_name) return value;
    return {};
}

std::string Request::query_param(std::string_view name) const {
    std::string_view q = query;
    while (!q.empty()) {
        const auto amp = q.find('&');
        const std::string_view pair = q.substr(0, amp);
        const auto eq = pair.find('=');
        // The name is compared undecoded, and the first pair with that name wins: "a=1&a=2" gives
        // "1".
        if (pair.substr(0, eq) == name) {
            std::string decoded;
            // A bare "name" with no '=', or a value with a malformed escape, gives "" without
            // looking at later pairs.
            if (eq == std::string_view::npos || !percent_decode(pair.substr(eq + 1), decoded)) return {};
            return decoded;
        }
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return {};
}

void Response::set_header(std::string name, std::string value) {
    for (auto& [n, v] : headers) {
        // Replaces the first header with the same name, in any case, and keeps its position.
        if (same_name(n, name)) {
            v = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

bool Response::has_header(std::string_view name) const {
    for (const auto& header : headers)
        if (same_name(header.first, name)) return true;
    return false;
}

Response Response::json(int status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    // Because the header is added here, a later set_header("content-type", ...) replaces it
    // instead of adding a second one.
    r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    return r;
}

}  // namespace vhms::http
