#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vhms::http {

// What the layers above the network see of a request: no Beast, no sockets.
struct Request {
    std::string method;
    std::string target;  // as sent, with the query
    std::string path;    // target without the query, still percent-encoded
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string remote_address;

    std::string_view header(std::string_view lower_name) const;
    // One query parameter, percent-decoded; "" when absent.
    std::string query_param(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Bytes that outlive every response (files compiled into the program), sent in place of
    // `body` without a copy.
    std::string_view stored_body;

    void set_header(std::string name, std::string value);
    bool has_header(std::string_view name) const;
    static Response json(int status, std::string body);
};

using Handler = std::function<Response(const Request&)>;

// Percent-decoding of a URL component; '+' stays '+'. False on a malformed escape.
bool percent_decode(std::string_view in, std::string& out);

}  // namespace vhms::http
