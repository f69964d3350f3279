#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "support/test_env.hpp"

namespace vhms::test {

HttpResult http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::string& body, const std::vector<std::pair<std::string, std::string>>& headers,
                        const std::string& source) {
    namespace beast = boost::beast;
    namespace bhttp = beast::http;
    using tcp = boost::asio::ip::tcp;
    boost::asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    if (!source.empty()) {
        stream.socket().open(tcp::v4());
        stream.socket().bind(tcp::endpoint(boost::asio::ip::make_address(source), 0));
    }
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    bhttp::request<bhttp::string_body> req(bhttp::string_to_verb(method), target, 11);
    req.set(bhttp::field::host, "127.0.0.1");
    for (const auto& [name, value] : headers) req.set(name, value);
    req.body() = body;
    req.prepare_payload();
    // A refused request may be answered before its body is sent: read the answer regardless.
    beast::error_code write_error;
    bhttp::write(stream, req, write_error);
    beast::flat_buffer buffer;
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(64 << 20);
    bhttp::read(stream, buffer, parser);
    auto res = parser.release();
    HttpResult out;
    out.status = static_cast<int>(res.result_int());
    for (const auto& field : res) out.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    out.body = std::move(res.body());
    beast::error_code ec;
    stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    return out;
}

}  // namespace vhms::test
