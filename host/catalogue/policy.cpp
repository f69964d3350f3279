#include <algorithm>
#include <vector>

#include "catalogue/serve.hpp"

namespace vhms::catalogue {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ci(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_policy_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::string backend_origin(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() <= scheme.size() || !equals_ci(url.substr(0, scheme.size()), scheme)) return {};
    std::string_view authority = url.substr(scheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));

    std::string_view host, port_part;
    if (!authority.empty() && authority.front() == '[') {  // IPv6 literal
        const std::size_t close = authority.find(']');
        // Needs at least one character between the brackets; only hex digits, colons and dots are
        // accepted inside them.
        if (close == std::string_view::npos || close < 2) return {};
        host = authority.substr(0, close + 1);
        port_part = authority.substr(close + 1);
        if (!std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
                const char l = ascii_lower(c);
                return (l >= '0' && l <= '9') || (l >= 'a' && l <= 'f') || l == ':' || l == '.';
            }))
            return {};
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        port_part = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
        // Letters, digits, '-' and '.' only, compared after lower-casing, so user info such as
        // "u@h" or an empty host is rejected.
        if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) { return is_host_char(ascii_lower(c)); }))
            return {};
    }
    if (!port_part.empty()) {
        const std::string_view port = port_part.substr(1);
        // The port must be ':' followed by one to five digits with a value of at most 65535, so
        // text after an IPv6 ']' must start with ':'; the length cap keeps stoul within range.
        if (port_part.front() != ':' || port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoul(std::string(port)) > 65535)
            return {};
    }
    std::string origin(scheme);
    for (char c : host) origin += ascii_lower(c);
    return origin.append(port_part);
}

std::string add_sources(std::string_view policy, std::string_view directive, std::span<const std::string_view> sources) {
    std::string extra;
    for (std::string_view s : sources) extra.append(" ").append(s);

    // Browsers obey the first directive of a name and ignore repeats, so the first one it is.
    for (std::size_t start = 0; start <= policy.size();) {
        // Each item runs to the next ';' or to the end; the final pass, with start at
        // policy.size(), handles the empty tail after a trailing ';'.
        const std::size_t semicolon = std::min(policy.find(';', start), policy.size());
        std::string_view item = policy.substr(start, semicolon - start);
        std::size_t lead = 0;
        while (lead < item.size() && is_policy_space(item[lead])) ++lead;
        std::size_t name_end = lead;
        while (name_end < item.size() && !is_policy_space(item[name_end])) ++name_end;
        if (equals_ci(item.substr(lead, name_end - lead), directive)) {
            std::size_t value_end = item.size();
            while (value_end > name_end && is_policy_space(item[value_end - 1])) --value_end;
            std::string out(policy);
            // Sources go after the directive's last value, before any trailing white space and its
            // ';': "script-src 'self';" becomes "script-src 'self' 'sha256-x';".
            out.insert(start + value_end, extra);
            return out;
        }
        start = semicolon + 1;
    }

    std::string out(policy);
    while (!out.empty() && is_policy_space(out.back())) out.pop_back();
    if (!out.empty() && out.back() != ';') out += ';';
    if (!out.empty()) out += ' ';
    out.append(directive).append(extra).append(";");
    return out;
}

std::string csp_header(const Catalogue& catalogue, std::string_view key, const ServeOptions& options) {
    std::string policy(options.page_policy);
    // An https or malformed address yields "", which leaves connect-src untouched.
    if (const std::string origin = backend_origin(options.backend_url); !origin.empty()) {
        const std::string_view source = origin;
        policy = add_sources(policy, "connect-src", std::span(&source, 1));
    }
    std::vector<std::string_view> hashes(catalogue.script_hashes.begin(), catalogue.script_hashes.end());
    const auto inline_hashes = catalogue.inline_hashes(key);
    hashes.insert(hashes.end(), inline_hashes.begin(), inline_hashes.end());
    return add_sources(policy, "script-src", hashes);
}

}  // namespace vhms::catalogue
