#pragma once
#include <string_view>

// Reading what a browser says it accepts and what it already holds.
namespace vhms::http {

// Whether an Accept-Encoding value allows `coding` ("br"): named, or covered by "*", with a
// weight above zero. Names compare case-insensitively.
bool accepts_coding(std::string_view accept_encoding, std::string_view coding);

// Whether an If-None-Match value names `etag` (a quoted entity tag) or is "*". Weak tags
// match their strong form, as the header's weak comparison asks.
bool none_match_hits(std::string_view if_none_match, std::string_view etag);

}  // namespace vhms::http
