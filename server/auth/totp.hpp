#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vhms::auth::totp {

inline constexpr std::int64_t kStepSeconds = 30;

std::string base32_encode(std::string_view bytes);
std::optional<std::string> base32_decode(std::string_view text);

// RFC 6238 with HMAC-SHA1 and 6 digits, for the 30-second step `step`.
std::string code_at(std::string_view secret, std::int64_t step);

// The step a 6-digit code matches within one step either side of `now_seconds`, provided it is
// later than `last_used_step` (a code, once accepted, is never accepted again).
std::optional<std::int64_t> match(std::string_view secret, std::string_view code, std::int64_t now_seconds,
                                  std::int64_t last_used_step);

std::string otpauth_uri(std::string_view issuer, std::string_view account, std::string_view base32_secret);
// The URI as a QR code: an SVG image in a data: URI, ready for an <img>.
std::string qr_svg_data_uri(std::string_view text);

}  // namespace vhms::auth::totp
