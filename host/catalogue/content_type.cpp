/*
 * Chooses a response's Content-Type from a catalogue key and the decompressed bytes. content_type
 * first lets sniff test well-known leading signatures, handing zip archives to zip_type and text
 * to markup_type. Only when those say nothing does it fall back to a table keyed on the
 * lower-cased extension, then to application/octet-stream. Keys ending in .svg or .txt skip
 * sniffing entirely.
 */
#include <algorithm>
#include <iterator>

#include "catalogue/serve.hpp"

namespace vhms::catalogue {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Bytes at a fixed offset; "" when the file is shorter.
std::string_view at(std::string_view bytes, std::size_t offset, std::size_t count) {
    // substr clips the count, so the result may be shorter than asked for: ten bytes starting
    // "RIFF" give two bytes at offset 8, which match neither four-letter tag.
    return offset <= bytes.size() ? bytes.substr(offset, count) : std::string_view{};
}

// Only the text is lower-cased, so the prefix must already be lower case.
bool starts_with_ci(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return a == ascii_lower(b); });
}

// Lower-case extension of the last path segment, without the dot; "" when there is none.
std::string lower_extension(std::string_view key) {
    // Only the last segment counts, so "/v1.2/readme" has no extension and "/app/archive.tar.gz"
    // gives "gz"; a leading dot, as in "/app/.env", gives "env".
    const std::size_t slash = key.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), ascii_lower);
    return ext;
}

// Office Open XML files are zip archives whose part names say what they are.
std::string_view zip_type(std::string_view bytes) {
    // Only the first 8192 bytes are searched; the checks run ppt/, word/, xl/ in that order, and
    // an archive without a content-types part, or with none of these names near the start, stays
    // plain zip.
    const std::string_view head = bytes.substr(0, 8192);
    if (head.find("[Content_Types].xml") != std::string_view::npos) {
        if (head.find("ppt/") != std::string_view::npos)
            return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
        if (head.find("word/") != std::string_view::npos)
            return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        if (head.find("xl/") != std::string_view::npos)
            return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    }
    return "application/zip";
}

// Markup is recognised after a byte-order mark and leading white space.
std::string_view markup_type(std::string_view bytes) {
    if (starts_with(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // Bytes that are empty or only white space yield "", which sends the caller to the extension
    // table.
    const std::size_t start = bytes.find_first_not_of(" \t\r\n\f");
    if (start == std::string_view::npos) return {};
    bytes.remove_prefix(start);
    if (starts_with(bytes, "<?xml")) return "text/xml";
    for (std::string_view tag : {"<!doctype html", "<html", "<head", "<body"}) {
        // The tag must be followed by '>' or white space, so "<htmlx", or a file that ends right
        // after "<html", is not taken for HTML.
        if (!starts_with_ci(bytes, tag) || bytes.size() == tag.size()) continue;
        const char after = bytes[tag.size()];
        if (after == '>' || after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '\f')
            return "text/html";
    }
    return {};
}

std::string_view sniff(std::string_view b) {
    using namespace std::string_view_literals;
    if (starts_with(b, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
    if (starts_with(b, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) return "image/gif";
    if (starts_with(b, "RIFF") && at(b, 8, 4) == "WEBP") return "image/webp";
    if (starts_with(b, "RIFF") && at(b, 8, 4) == "WAVE") return "audio/wav";
    // This signature is only four bytes long; at least six bytes are required before the file is
    // claimed.
    if (starts_with(b, "\0\0\1\0"sv) && b.size() >= 6) return "image/vnd.microsoft.icon";
    // With "ftyp" at offset 4, the four bytes at offset 8 choose the type; any other brand falls
    // through to the later checks.
    if (at(b, 4, 4) == "ftyp") {
        const std::string_view brand = at(b, 8, 4);
        if (brand == "avif") return "image/avif";
        if (brand == "isom" || brand == "iso2" || brand == "mp41" || brand == "mp42" || brand == "avc1")
            return "video/mp4";
    }
    if (starts_with(b, "%PDF-")) return "application/pdf";
    if (starts_with(b, "wOF2")) return "font/woff2";
    if (starts_with(b, "wOFF")) return "font/woff";
    if (starts_with(b, "OTTO")) return "font/otf";
    if (starts_with(b, "\0\1\0\0\0"sv)) return "font/ttf";
    if (starts_with(b, "PK\3\4"sv)) return zip_type(b);
    if (starts_with(b, "\x1F\x8B"sv)) return "application/gzip";
    if (starts_with(b, "\0asm"sv)) return "application/wasm";
    if (starts_with(b, "OggS")) return "audio/ogg";
    if (starts_with(b, "ID3")) return "audio/mpeg";
    // Binary signatures win over markup, so markup is tested last and only a file that none of
    // them matched can be HTML or XML.
    return markup_type(b);
}

struct ByExtension {
    std::string_view extension;
    std::string_view type;
};

constexpr ByExtension kByExtension[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"txt", "text/plain"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"jsonld", "application/ld+json"},
    {"webmanifest", "application/manifest+json"},
    {"xml", "text/xml"},
    {"svg", "image/svg+xml"},
    {"ico", "image/vnd.microsoft.icon"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"mp4", "video/mp4"},
    {"pdf", "application/pdf"},
    {"rtf", "application/rtf"},
    {"wasm", "application/wasm"},
    {"zip", "application/zip"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
};

}  // namespace

std::string_view content_type(std::string_view key, std::string_view bytes) {
    const std::string ext = lower_extension(key);
    // An SVG would be taken for XML, and route payloads must stay text/plain whatever they
    // begin with: in-app navigation accepts nothing else, and a text file that looks like
    // HTML must never be rendered as a page.
    if (ext != "svg" && ext != "txt") {
        // Example: a ".js" key whose bytes begin "<!DOCTYPE html>" is answered as text/html, which
        // makes respond attach the page policy.
        if (const std::string_view sniffed = sniff(bytes); !sniffed.empty()) return sniffed;
    }
    // Linear search of a short table; an extension it does not list, or no extension at all, gives
    // application/octet-stream.
    const auto it = std::find_if(std::begin(kByExtension), std::end(kByExtension),
                                 [&](const ByExtension& e) { return e.extension == ext; });
    return it != std::end(kByExtension) ? it->type : "application/octet-stream";
}

}  // namespace vhms::catalogue
