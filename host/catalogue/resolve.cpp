/*
 * Maps a request path to a catalogue entry. The path loses its query, fragment and one trailing
 * slash, is percent-decoded and checked as strict UTF-8, and is then looked up exactly as itself,
 * with ".html" appended, and with "/index.html" appended. Any other path gets the home page, so
 * the only failures are bad encoding or a catalogue without one.
 */
#include <string>

#include "catalogue/serve.hpp"

namespace vhms::catalogue {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "+" stays "+": this is a path, not a form.
bool percent_decode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // A '%' needs two characters after it: "%4" at the end, or "%zz", makes the whole path
        // malformed.
        if (i + 2 >= in.size()) return false;
        const int hi = hex_value(in[i + 1]);
        const int lo = hex_value(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned cp = 0;
        // Leads 0xC0 and 0xC1 are refused outright because they could only start overlong two-byte
        // forms; leads of 0xF5 and above are refused too.
        if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1Fu;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0Fu;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07u;
        else return false;
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Example: E0 80 80 builds cp = 0, which is below 0x800, so the sequence is rejected as an
        // overlong form.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace

Resolved resolve(const Catalogue& catalogue, std::string_view request_path) {
    std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);

    std::string decoded;
    if (!percent_decode(path, decoded)) return {nullptr, "malformed percent-encoding"};
    if (!valid_utf8(decoded)) return {nullptr, "path is not UTF-8"};
    if (!decoded.empty() && decoded.front() == '/') decoded.erase(0, 1);
    // Requests for "/" or "" reach here empty and become the home page.
    if (decoded.empty()) decoded = "index.html";

    const std::string key = "/" + decoded;
    for (const std::string& candidate : {key, key + ".html", key + "/index.html"})
        if (const Entry* entry = catalogue.find(candidate)) return {entry, {}};
    if (const Entry* home = catalogue.find("/index.html")) return {home, {}};
    return {nullptr, "the catalogue has no /index.html"};
}

}  // namespace vhms::catalogue
