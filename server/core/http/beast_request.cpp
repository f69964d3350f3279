/*
 * Copies a parsed Beast request into the plain Request: it splits the target at its first '?',
 * lower-cases the header names, moves the body out of the message and records the peer address.
 */
#include "core/http/beast_request.hpp"

#include <algorithm>
#include <cctype>

namespace vhms::http {

Request to_request(boost::beast::http::request<boost::beast::http::string_body>&& msg, const std::string& remote) {
    Request req;
    req.method = std::string(msg.method_string());
    req.target = std::string(msg.target());
    const auto q = req.target.find('?');
    // With no '?', substr(0, npos) takes the whole target and the query stays empty.
    req.path = req.target.substr(0, q);
    if (q != std::string::npos) req.query = req.target.substr(q + 1);
    for (const auto& field : msg) {
        std::string name(field.name_string());
        // Names are lower-cased here so that Request::header can compare them exactly.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        req.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    // The body is moved, which is why the message is taken by rvalue reference.
    req.body = std::move(msg.body());
    req.remote_address = remote;
    return req;
}

}  // namespace vhms::http
