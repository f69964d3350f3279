#pragma once
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.hpp"

// Answering a request from the catalogue: path resolution, content types and the page policy.
// Shared by the desktop host (its private origin) and the service (the same files at "/").
namespace vhms::catalogue {

// The policy configured for the pages, before the script hashes are added.
inline constexpr std::string_view kPagePolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: https:; connect-src 'self' https: wss:;";

// The desktop host's private origin.
inline constexpr std::string_view kHostOrigin = "vhms://app";

struct ServeOptions {
    std::string_view page_policy = kPagePolicy;
    // Sent as Access-Control-Allow-Origin on every response; empty leaves the header out.
    std::string_view allow_origin = kHostOrigin;
    // Where the pages find the service. A plain-http address is added to connect-src, which
    // otherwise only allows HTTPS; an https address is already allowed.
    std::string_view backend_url;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string_view header(std::string_view name) const;  // "" when absent; name case-insensitive
};

struct Resolved {
    const Entry* entry = nullptr;  // null when the request could not be resolved
    std::string_view failure;      // why, when entry is null
};

// Request path (query and fragment allowed, ignored) to entry: the key itself, then key + ".html",
// then key + "/index.html", else the home page. Fails only on bad percent-encoding, a path that
// is not UTF-8 once decoded, or a catalogue without "/index.html".
Resolved resolve(const Catalogue& catalogue, std::string_view request_path);

// By leading bytes where they are conclusive (never for ".svg" or ".txt"), else by extension.
std::string_view content_type(std::string_view key, std::string_view bytes);

// "http://host[:port]" of a plain-http URL; "" for https, other schemes and anything malformed,
// so nothing unexpected can reach the policy text.
std::string backend_origin(std::string_view url);

// `policy` with `sources` appended to `directive` (added at the end if the policy lacks it).
std::string add_sources(std::string_view policy, std::string_view directive,
                        std::span<const std::string_view> sources);

// The Content-Security-Policy of an HTML response: the configured policy, the backend origin in
// connect-src when needed, every script-file hash and this page's inline hashes in script-src.
std::string csp_header(const Catalogue& catalogue, std::string_view key, const ServeOptions& options = {});

// The whole answer to a GET of `request_path`: 200 with the file, or 500 with a short text when
// anything fails. Every response carries Access-Control-Allow-Origin (unless configured off);
// HTML responses carry the policy. Decompresses into a fresh buffer on every call.
Response respond(const Catalogue& catalogue, std::string_view request_path, const ServeOptions& options = {});

}  // namespace vhms::catalogue
