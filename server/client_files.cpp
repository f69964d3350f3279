#include "client_files.hpp"

#include <array>
#include <mutex>
#include <string>

#include "catalogue/embedded.hpp"
#include "core/crypto.hpp"
#include "core/http/negotiation.hpp"

namespace vhms {

namespace {
// A year, the longest lifetime caches honour: the name changes whenever the content does.
constexpr std::string_view kForGood = "public, max-age=31536000, immutable";
// Everything else may be kept, but is checked (cheaply, by its ETag) before each use.
constexpr std::string_view kCheckFirst = "no-cache";

// The bundler writes only content-hashed files into its assets folder.
bool content_hashed(std::string_view key) { return key.starts_with("/assets/"); }

// A browser reaches the service over http(s), never through the desktop host's scheme, so
// the page policy names no separate backend: the API is the page's own origin.
catalogue::ServeOptions browser_options() {
    catalogue::ServeOptions options = catalogue::embedded_serve_options();
    options.backend_url = {};
    return options;
}

std::string entity_tag(std::string_view bytes) {
    return "\"" + crypto::base64url(crypto::sha256(bytes).substr(0, 18)) + "\"";
}

// "/app/patients/<id>" is answered with the Patient 360 page, which reads the id from the
// address, as a static web deployment of the client rewrites it; the desktop window links with
// "?id=" instead.
std::string target_of(const http::Request& req) {
    constexpr std::string_view kPatients = "/app/patients/";
    std::string_view path = req.path;
    if (!path.starts_with(kPatients)) return req.target;
    path.remove_prefix(kPatients.size());
    if (path.ends_with('/')) path.remove_suffix(1);
    if (path.empty() || path == "preview" || path.starts_with("preview.") || path.find('/') != std::string_view::npos)
        return req.target;
    return "/app/patients/preview";
}
}  // namespace

// What every answer for one file needs, worked out at its first request and kept: the files
// never change while the program runs.
struct ClientFiles::Facts {
    std::once_flag once;
    bool readable = false;
    std::string_view content_type;
    std::string policy;  // pages only
    std::string etag;    // of the file's bytes
    std::string etag_br;  // of its stored Brotli stream, a representation of its own
};

ClientFiles::ClientFiles()
    : catalogue_(catalogue::embedded_catalogue()), facts_(std::make_unique<Facts[]>(catalogue_.entries.size())) {}

ClientFiles::~ClientFiles() = default;

const ClientFiles::Facts& ClientFiles::facts_of(const catalogue::Entry& entry) const {
    Facts& f = facts_[static_cast<std::size_t>(&entry - catalogue_.entries.data())];
    std::call_once(f.once, [&] {
        const std::optional<std::string> bytes = catalogue::decompress(entry);
        if (!bytes) return;
        f.content_type = catalogue::content_type(entry.key, *bytes);
        if (f.content_type == "text/html") {
            // No other site may show a page of ours inside its own, where a click could be stolen.
            static constexpr std::array<std::string_view, 1> kNoFraming = {"'none'"};
            f.policy = catalogue::add_sources(catalogue::csp_header(catalogue_, entry.key, browser_options()),
                                              "frame-ancestors", kNoFraming);
        }
        f.etag = entity_tag(*bytes);
        f.etag_br = entity_tag({reinterpret_cast<const char*>(entry.data), entry.compressed_size});
        f.readable = true;
    });
    return f;
}

http::Response ClientFiles::serve(const http::Request& req) const { return *answer(req, true); }

std::optional<http::Response> ClientFiles::serve_stored(const http::Request& req) const { return answer(req, false); }

std::optional<http::Response> ClientFiles::answer(const http::Request& req, bool may_decompress) const {
    if (req.method != "GET" && req.method != "HEAD")
        return http::Response::json(405, R"({"success":false,"error":"Method not allowed."})");
    const catalogue::ServeOptions options = browser_options();
    const std::string target = target_of(req);
    const catalogue::Resolved resolved = catalogue::resolve(catalogue_, target);
    // The host's own failure answer (500), so both tell the same story.
    const auto failure = [&] {
        catalogue::Response failed = catalogue::respond(catalogue_, target, options);
        return http::Response{failed.status, std::move(failed.headers), std::move(failed.body), {}};
    };
    const Facts* facts = resolved.entry ? &facts_of(*resolved.entry) : nullptr;
    if (!facts || !facts->readable) return failure();
    const catalogue::Entry& entry = *resolved.entry;
    const bool brotli = http::accepts_coding(req.header("accept-encoding"), "br");
    const std::string& etag = brotli ? facts->etag_br : facts->etag;

    http::Response res;
    if (!options.allow_origin.empty()) res.headers.emplace_back("Access-Control-Allow-Origin", options.allow_origin);
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
    res.headers.emplace_back("Content-Type", facts->content_type);
    if (!facts->policy.empty()) {
        res.headers.emplace_back("Content-Security-Policy", facts->policy);
        res.headers.emplace_back("X-Frame-Options", "DENY");
    }
    res.headers.emplace_back("Vary", "Accept-Encoding");
    res.headers.emplace_back("ETag", etag);
    res.headers.emplace_back("Cache-Control", content_hashed(entry.key) ? kForGood : kCheckFirst);
    if (http::none_match_hits(req.header("if-none-match"), etag)) {
        res.status = 304;
        return res;
    }
    if (brotli) res.headers.emplace_back("Content-Encoding", "br");
    if (req.method == "HEAD") return res;
    if (brotli) {
        res.stored_body = {reinterpret_cast<const char*>(entry.data), entry.compressed_size};
        return res;
    }
    if (!may_decompress) return std::nullopt;
    std::optional<std::string> bytes = catalogue::decompress(entry);
    if (!bytes) return failure();
    res.body = std::move(*bytes);
    return res;
}

}  // namespace vhms
