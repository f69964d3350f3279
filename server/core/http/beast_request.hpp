#pragma once
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>

#include "core/http/message.hpp"

namespace vhms::http {

inline constexpr std::size_t kHeaderLimit = 16 * 1024;

// The parsed Beast message as the layers above see it: method, target split into path and
// query, header names in lower case, the body.
Request to_request(boost::beast::http::request<boost::beast::http::string_body>&& msg, const std::string& remote);

}  // namespace vhms::http
