/*
 * Generates and checks time-based one-time passwords: code_at turns a shared secret and a
 * 30-second step into a six-digit code, and match compares a typed code with the steps around the
 * current time. Secrets travel as Base32 text. otpauth_uri and qr_svg_data_uri produce the
 * enrolment link and its QR image. Nothing is kept between calls, so the caller stores the step
 * that match returns and passes it back as last_used_step.
 */
#include "auth/totp.hpp"

#include <qrencode.h>

#include <memory>
#include <stdexcept>

#include "core/crypto.hpp"

namespace vhms::auth::totp {
namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Percent-encodes every byte except letters, digits and - . _ ~ as two uppercase hex digits, so a
// space becomes %20.
std::string uri_escape(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}  // namespace

// Bits pass through buffer five at a time, starting from the top. At most 12 bits are ever
// pending, so any bits shifted out of the unsigned buffer were already used. A final partial group
// is zero-padded on the right with no '=', so the byte 0xFF gives 11111 and then 11100, which is
// "74".
std::string base32_encode(std::string_view bytes) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 5) {
            out += kAlphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 31];
    return out;
}

std::optional<std::string> base32_decode(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        // '=' and spaces are skipped and lowercase letters are accepted, while any other character
        // gives nullopt; leftover bits short of a full byte are dropped, so "74" decodes back to
        // one byte.
        if (c == '=' || c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const auto pos = kAlphabet.find(c);
        if (pos == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 5) | static_cast<unsigned>(pos);
        bits += 5;
        if (bits >= 8) {
            out += static_cast<char>((buffer >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

std::string code_at(std::string_view secret, std::int64_t step) {
    // The step is written as an 8-byte big-endian counter, which is the HMAC message.
    std::string counter(8, '\0');
    for (int i = 7; i >= 0; --i) {
        counter[static_cast<std::size_t>(i)] = static_cast<char>(step & 0xFF);
        step >>= 8;
    }
    const std::string mac = crypto::hmac_sha1(secret, counter);
    // The low four bits of the last MAC byte give an offset from 0 to 15, so the four bytes read
    // end at index 18 at most, inside the 20-byte SHA-1 MAC. The top bit is masked off to leave a
    // 31-bit number.
    const auto offset = static_cast<std::size_t>(mac[19] & 0x0F);
    const std::uint32_t binary = (static_cast<std::uint32_t>(mac[offset] & 0x7F) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 1])) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 2])) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 3]));
    std::string code = std::to_string(binary % 1'000'000);
    // Zero-pads the result to six digits, so a remainder of 4321 becomes "004321".
    return std::string(6 - code.size(), '0') + code;
}

std::optional<std::int64_t> match(std::string_view secret, std::string_view code, std::int64_t now_seconds,
                                  std::int64_t last_used_step) {
    if (code.size() != 6) return std::nullopt;
    const std::int64_t now_step = now_seconds / kStepSeconds;
    // At now_seconds 95 the step is 3, so steps 2, 3 and 4 are tried. Steps at or before
    // last_used_step are skipped, so an accepted code is not taken a second time.
    for (std::int64_t step = now_step - 1; step <= now_step + 1; ++step) {
        if (step <= last_used_step) continue;
        if (crypto::constant_time_equal(code_at(secret, step), code)) return step;
    }
    return std::nullopt;
}

std::string otpauth_uri(std::string_view issuer, std::string_view account, std::string_view base32_secret) {
    return "otpauth://totp/" + uri_escape(issuer) + ":" + uri_escape(account) + "?secret=" + std::string(base32_secret) +
           "&issuer=" + uri_escape(issuer) + "&algorithm=SHA1&digits=6&period=30";
}

std::string qr_svg_data_uri(std::string_view text) {
    const std::string input(text);
    // Version 0 lets libqrencode pick the smallest symbol that fits the text, and the unique_ptr
    // frees it on every path, including the throw.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(QRcode_encodeString(input.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                        &QRcode_free);
    if (!qr) throw std::runtime_error("the QR code could not be made");
    const int margin = 4;
    const int size = qr->width + 2 * margin;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(size) + " " +
                      std::to_string(size) + "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" "
                      "fill=\"#fff\"/><path fill=\"#000\" d=\"";
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                svg += "M" + std::to_string(x + margin) + " " + std::to_string(y + margin) + "h1v1h-1z";
    svg += "\"/></svg>";
    return "data:image/svg+xml;base64," + crypto::base64(svg);
}

}  // namespace vhms::auth::totp
