/*
 * Connects two POST prefixes to the registry. The action name is the path suffix after the prefix,
 * and the body must be a JSON object, with an empty body read as {}. Every answer is JSON marked
 * no-store. The public route first tries a shared copy and only falls through to a full call when
 * none is given.
 */
#include "access/api_routes.hpp"

#include <cctype>

#include "auth/auth_api.hpp"
#include "core/json_input.hpp"
#include "core/json_text.hpp"

namespace vhms {
namespace {
constexpr std::string_view kStaffPrefix = "/api/v1/actions/";
constexpr std::string_view kPublicPrefix = "/api/v1/public/";

// Every answer, including 400 and 404, is marked no-store.
http::Response result(int status, std::string body) {
    http::Response res = http::Response::json(status, std::move(body));
    res.set_header("Cache-Control", "no-store");
    return res;
}

http::Response result(int status, const Json& body) { return result(status, json_text(body)); }

// A board asks without arguments: an empty body or an empty object.
bool without_arguments(std::string_view body) {
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front()))) body.remove_prefix(1);
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back()))) body.remove_suffix(1);
    // "  { \n }" trims to "{ \n }" and, having only whitespace inside the braces, counts as no
    // arguments; "{\"a\":1}" does not.
    if (body.empty()) return true;
    if (body.size() < 2 || body.front() != '{' || body.back() != '}') return false;
    body = body.substr(1, body.size() - 2);
    return body.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool valid_name(std::string_view name) {
    // A name is 1 to 100 letters, digits or underscores, so a suffix holding '/' or '.' gets 404.
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

template <class Call>
http::Response dispatch(const http::Request& req, std::string_view prefix, bool known, Call call) {
    const std::string_view name = std::string_view(req.path).substr(prefix.size());
    // Invalid and unregistered names get the same 404 answer.
    if (!valid_name(name) || !known) return result(404, action_fail("Unknown action: " + std::string(name)));
    const auto args = req.body.empty() ? std::optional<Json>(Json::object()) : parse_request_json(req.body);
    if (!args || !args->is_object())
        return result(400, action_fail("Malformed request: the body must be a JSON object of named arguments."));
    // A failing action is still status 200, with success false in the body.
    return result(200, call(name, *args));
}
}  // namespace

void add_action_routes(http::Router& router, ActionRegistry& registry) {
    router.prefix("POST", std::string(kStaffPrefix), [&registry](const http::Request& req) {
        const std::string_view name = std::string_view(req.path).substr(kStaffPrefix.size());
        return dispatch(req, kStaffPrefix, registry.has(name), [&](std::string_view n, const Json& args) {
            return registry.call(n, args, auth::bearer_token(req), auth::client_of(req));
        });
    });
    router.prefix("POST", std::string(kPublicPrefix), [&registry](const http::Request& req) {
        // Runs before name validation; when the registry gives no copy, the request goes through
        // dispatch as usual.
        if (auto shared = shared_public_answer(req, registry)) return std::move(*shared);
        const std::string_view name = std::string_view(req.path).substr(kPublicPrefix.size());
        return dispatch(req, kPublicPrefix, registry.has_public(name), [&](std::string_view n, const Json& args) {
            return registry.call_public(n, args, auth::client_of(req));
        });
    });
}

std::optional<http::Response> shared_public_answer(const http::Request& req, const ActionRegistry& registry) {
    // Only POSTs under the public prefix with a body that counts as no arguments can be served
    // from a shared copy.
    if (req.method != "POST" || !req.path.starts_with(kPublicPrefix) || !without_arguments(req.body)) return std::nullopt;
    const std::string_view name = std::string_view(req.path).substr(kPublicPrefix.size());
    const auto text = registry.shared_answer(name, auth::client_of(req));
    if (!text) return std::nullopt;
    return result(200, *text);
}

}  // namespace vhms
