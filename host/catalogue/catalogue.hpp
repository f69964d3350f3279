#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The web client's files, compressed and compiled in, with the policy hashes of their scripts.
// Everything here is immutable static data: any thread may read it without locks.
namespace vhms::catalogue {

struct Entry {
    std::string_view key;  // "/" + path inside the export, e.g. "/app/billing.html"
    const unsigned char* data = nullptr;  // Brotli stream
    std::size_t compressed_size = 0;
    std::size_t size = 0;  // of the file itself
};

struct PageScripts {
    std::string_view key;                      // the HTML file's key
    std::span<const std::string_view> hashes;  // 'sha256-…' per inline script, document order
};

struct Catalogue {
    std::span<const Entry> entries;                  // sorted by key, bytewise
    std::span<const std::string_view> script_hashes;  // one per script file
    std::span<const PageScripts> pages;               // one per HTML file, sorted by key

    const Entry* find(std::string_view key) const;
    // Empty for a key that is not a page.
    std::span<const std::string_view> inline_hashes(std::string_view page_key) const;
};

// The file's bytes, decompressed into a fresh buffer; nullopt when the stream is corrupt or
// does not give exactly `entry.size` bytes.
std::optional<std::string> decompress(const Entry& entry);

}  // namespace vhms::catalogue
