#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Turns the web client's build output into the catalogue compiled into the host and the service.
namespace vhms::catalogue_builder {

struct SourceFile {
    std::string key;    // "/" + path inside the export, forward slashes
    std::string bytes;  // exactly the file
};

struct BuiltEntry {
    std::string key;
    std::string compressed;  // Brotli stream
    std::size_t size = 0;    // uncompressed
};

struct BuiltPage {
    std::string key;
    std::vector<std::string> inline_hashes;  // document order
};

struct Built {
    std::vector<BuiltEntry> entries;         // sorted by key
    std::vector<std::string> script_hashes;  // one per script file, in key order
    std::vector<BuiltPage> pages;            // one per HTML file, sorted by key
};

// Every regular file under `dir`, sorted by key. Hidden files (the build stamp, editor litter)
// are left out; ".well-known" is kept because browsers ask for it by that name.
std::vector<SourceFile> read_export(const std::filesystem::path& dir);

// The policy source expression of some bytes: 'sha256-<base64 of the SHA-256 digest>'.
std::string csp_hash(std::string_view bytes);

// The text of every non-empty inline script element of a page, in document order, as the
// browser hashes it (line breaks normalised to "\n").
std::vector<std::string> inline_scripts(std::string_view html);

bool is_script_key(std::string_view key);
bool is_page_key(std::string_view key);

struct BuildOptions {
    int quality = 11;
    // Compressed streams keyed by content hash, so an unchanged bundle is not recompressed on
    // every client build. Empty: no cache.
    std::filesystem::path cache_dir;
    unsigned threads = 0;  // 0: one per core
};

// Compresses every file and computes the hash tables. Throws std::runtime_error on failure,
// including a stream that does not decompress back to its file.
Built build(const std::vector<SourceFile>& files, const BuildOptions& options = {});

enum class DataForm {
    incbin,      // one assembler .incbin of a blob file: compiles in no time at any size
    char_array,  // plain C++ initialiser, for compilers without GNU inline assembly
};

struct Output {
    std::string source;  // the C++ translation unit
    std::string blob;    // concatenated compressed streams (what .incbin reads)
};

// `name` is the C++ function that returns the catalogue: `const Catalogue& vhms::catalogue::name()`.
Output generate(const Built& built, std::string_view name, DataForm form,
                const std::filesystem::path& blob_path);

}  // namespace vhms::catalogue_builder
