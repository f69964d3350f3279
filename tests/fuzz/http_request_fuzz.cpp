// Raw bytes as a client would send them, through the parser settings the service uses, into
// the request the handlers see.
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>

#include <cstdint>
#include <string>

#include "core/http/beast_request.hpp"

namespace bhttp = boost::beast::http;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bhttp::request_parser<bhttp::string_body> parser;
    parser.body_limit(64 * 1024);
    parser.header_limit(vhms::http::kHeaderLimit);
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    if (ec || !parser.is_done()) return 0;
    const vhms::http::Request req = vhms::http::to_request(parser.release(), "127.0.0.1");
    (void)req.header("authorization");
    (void)req.query_param("grant_type");
    (void)req.query_param("redirect_to");
    std::string decoded;
    (void)vhms::http::percent_decode(req.path, decoded);
    return 0;
}
