#include "builder.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <span>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace vhms::catalogue_builder {
namespace fs = std::filesystem;

namespace {

std::runtime_error failure(const std::string& what) { return std::runtime_error(what); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_ci(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const auto tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw failure("cannot read " + path.string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw failure("cannot read " + path.string());
    return bytes;
}

void write_file(const fs::path& path, std::string_view bytes) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw failure("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

std::array<unsigned char, 32> sha256(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw failure("SHA-256 failed");
    return digest;
}

std::string hex(std::span<const unsigned char> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string compress(std::string_view bytes, int quality) {
    const std::size_t bound = BrotliEncoderMaxCompressedSize(bytes.size());
    if (bound == 0) throw failure("file too large to compress");
    std::string out(bound, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        throw failure("Brotli compression failed");
    out.resize(size);
    return out;
}

// As strict as the reader: the whole stream, exactly the original bytes, nothing after it.
bool decompresses_to(std::string_view compressed, std::string_view original) {
    BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!decoder) throw failure("out of memory");
    std::string out(original.size(), '\0');
    std::size_t in_left = compressed.size(), out_left = out.size();
    const auto* in = reinterpret_cast<const uint8_t*>(compressed.data());
    auto* next_out = reinterpret_cast<uint8_t*>(out.data());
    const auto result = BrotliDecoderDecompressStream(decoder, &in_left, &in, &out_left, &next_out, nullptr);
    BrotliDecoderDestroyInstance(decoder);
    return result == BROTLI_DECODER_RESULT_SUCCESS && in_left == 0 && out_left == 0 && out == original;
}

std::string compressed_with_cache(std::string_view bytes, const BuildOptions& options) {
    fs::path cached;
    if (!options.cache_dir.empty()) {
        cached = options.cache_dir / (hex(sha256(bytes)) + "-q" + std::to_string(options.quality) + ".br");
        std::error_code ec;
        if (fs::is_regular_file(cached, ec)) {
            std::string stream = read_file(cached);
            if (decompresses_to(stream, bytes)) return stream;
        }
    }
    std::string stream = compress(bytes, options.quality);
    if (!decompresses_to(stream, bytes)) throw failure("Brotli stream does not round-trip");
    if (!cached.empty()) write_file(cached, stream);
    return stream;
}

// ---------------------------------------------------------------- HTML scanning

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the raw text of an element ends: its "</name" followed by a space, "/" or ">".
std::size_t find_end_tag(std::string_view html, std::size_t from, std::string_view name) {
    for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
        const std::size_t after = at + 2 + name.size();
        if (after > html.size()) break;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) same = ascii_lower(html[at + 2 + k]) == name[k];
        if (same && (after == html.size() || is_space(html[after]) || html[after] == '/' || html[after] == '>'))
            return at;
    }
    return html.size();
}

struct Tag {
    std::string name;  // lower case
    bool has_src = false;
    std::size_t end = 0;  // just past '>'
};

// Reads the start tag that begins at html[at] == '<', honouring quoted attribute values.
Tag read_start_tag(std::string_view html, std::size_t at) {
    Tag tag;
    std::size_t i = at + 1;
    while (i < html.size() && !is_space(html[i]) && html[i] != '/' && html[i] != '>')
        tag.name += ascii_lower(html[i++]);
    while (i < html.size() && html[i] != '>') {
        if (is_space(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        std::string attribute;
        do attribute += ascii_lower(html[i++]);
        while (i < html.size() && !is_space(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=');
        if (attribute == "src") tag.has_src = true;
        while (i < html.size() && is_space(html[i])) ++i;
        if (i >= html.size() || html[i] != '=') continue;
        ++i;
        while (i < html.size() && is_space(html[i])) ++i;
        if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
            const std::size_t close = html.find(html[i], i + 1);
            i = close == std::string_view::npos ? html.size() : close + 1;
        } else {
            while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
        }
    }
    tag.end = i < html.size() ? i + 1 : html.size();
    return tag;
}

bool is_raw_text_element(std::string_view name) {
    static constexpr std::string_view names[] = {"style", "textarea", "title", "xmp", "iframe",
                                                 "noembed", "noframes", "noscript", "plaintext"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The HTML parser turns CR LF and lone CR into LF before a script's text is hashed.
std::string normalise_newlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

// ---------------------------------------------------------------- source generation

std::string literal(std::string_view bytes) {
    std::string out = "\"";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += ch;
        } else {
            // Octal escapes take at most three digits, so the next character cannot run into them.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

bool is_identifier(std::string_view name) {
    if (name.empty() || !(is_alpha(name[0]) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return is_alpha(c) || (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace

std::vector<SourceFile> read_export(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw failure(dir.string() + " is not a directory");
    std::vector<SourceFile> files;
    // Linked directories are not followed: a link loop would never end.
    fs::recursive_directory_iterator it(dir, ec), end;
    if (ec) throw failure("cannot list " + dir.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) throw failure("cannot list " + dir.string() + ": " + ec.message());
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.' && name != ".well-known") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        std::string key = "/" + fs::relative(it->path(), dir).generic_string();
        if (!valid_utf8(key)) throw failure("file name is not UTF-8: " + it->path().string());
        files.push_back({std::move(key), read_file(it->path())});
    }
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
    return files;
}

std::string csp_hash(std::string_view bytes) {
    const auto digest = sha256(bytes);
    std::string encoded(4 * ((digest.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest.data(),
                                  static_cast<int>(digest.size()));
    encoded.resize(static_cast<std::size_t>(n));
    return "'sha256-" + encoded + "'";
}

std::vector<std::string> inline_scripts(std::string_view html) {
    std::vector<std::string> scripts;
    std::size_t pos = 0;
    while (pos < html.size()) {
        const std::size_t lt = html.find('<', pos);
        if (lt == std::string_view::npos || lt + 1 >= html.size()) break;
        if (html.substr(lt, 4) == "<!--") {
            const std::size_t close = html.find("-->", lt + 4);
            pos = close == std::string_view::npos ? html.size() : close + 3;
            continue;
        }
        const char next = html[lt + 1];
        if (next == '/' || next == '!' || next == '?') {  // end tags, doctype, bogus comments
            const std::size_t close = html.find('>', lt);
            pos = close == std::string_view::npos ? html.size() : close + 1;
            continue;
        }
        if (!is_alpha(next)) {
            pos = lt + 1;
            continue;
        }
        const Tag tag = read_start_tag(html, lt);
        if (tag.name == "script") {
            const std::size_t close = find_end_tag(html, tag.end, "script");
            const std::string_view text = html.substr(tag.end, close - tag.end);
            if (!tag.has_src && !text.empty()) scripts.push_back(normalise_newlines(text));
            pos = close;
        } else if (is_raw_text_element(tag.name)) {
            pos = find_end_tag(html, tag.end, tag.name);
        } else {
            pos = tag.end;
        }
    }
    return scripts;
}

bool is_script_key(std::string_view key) { return ends_with_ci(key, ".js") || ends_with_ci(key, ".mjs"); }
bool is_page_key(std::string_view key) { return ends_with_ci(key, ".html") || ends_with_ci(key, ".htm"); }

Built build(const std::vector<SourceFile>& files, const BuildOptions& options) {
    std::vector<const SourceFile*> sorted;
    for (const auto& f : files) sorted.push_back(&f);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->key < b->key; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i]->key == sorted[i - 1]->key) throw failure("duplicate key " + sorted[i]->key);

    if (!options.cache_dir.empty()) fs::create_directories(options.cache_dir);

    Built built;
    built.entries.resize(sorted.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::mutex error_mutex;
    auto work = [&] {
        for (std::size_t i = next++; i < sorted.size(); i = next++) {
            try {
                auto& entry = built.entries[i];
                entry.key = sorted[i]->key;
                entry.size = sorted[i]->bytes.size();
                entry.compressed = compressed_with_cache(sorted[i]->bytes, options);
            } catch (...) {
                std::lock_guard lock(error_mutex);
                if (!error) error = std::current_exception();
            }
        }
    };
    const unsigned threads =
        std::max(1u, std::min<unsigned>(options.threads ? options.threads : std::thread::hardware_concurrency(),
                                        static_cast<unsigned>(sorted.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (error) std::rethrow_exception(error);

    for (const SourceFile* f : sorted) {
        if (is_script_key(f->key)) built.script_hashes.push_back(csp_hash(f->bytes));
        if (is_page_key(f->key)) {
            BuiltPage page{f->key, {}};
            for (const auto& script : inline_scripts(f->bytes)) page.inline_hashes.push_back(csp_hash(script));
            built.pages.push_back(std::move(page));
        }
    }
    return built;
}

Output generate(const Built& built, std::string_view name, DataForm form, const fs::path& blob_path) {
    if (!is_identifier(name)) throw failure("not a C++ identifier: " + std::string(name));
    Output out;
    std::vector<std::size_t> offsets;
    for (const auto& e : built.entries) {
        offsets.push_back(out.blob.size());
        out.blob += e.compressed;
    }
    if (out.blob.empty()) out.blob.push_back('\0');  // arrays cannot be empty

    std::size_t inline_count = 0;
    for (const auto& p : built.pages) inline_count += p.inline_hashes.size();

    const std::string symbol = "vhms_" + std::string(name) + "_blob";
    std::ostringstream src;
    src << "// Generated by vhms-catalogue-builder: " << built.entries.size() << " files, "
        << built.script_hashes.size() << " script files, " << built.pages.size() << " pages, " << inline_count
        << " inline scripts. Do not edit.\n";
    src << "#include \"catalogue/catalogue.hpp\"\n\n";
    if (form == DataForm::incbin) {
        const std::string path = blob_path.generic_string();
        if (path.find_first_of("\"\\\n") != std::string::npos) throw failure("unusable blob path " + path);
        // The digest ties this source to the blob, so a changed blob recompiles it. It sits in
        // the assembler text, not a C++ comment, so compiler caches that hash preprocessed
        // source see it too.
        src << "__asm__(\n"
            << "    \"/* blob sha256 " << hex(sha256(out.blob)) << " */\\n\"\n"
            << "    \".section .rodata\\n\"\n"
            << "    \".balign 16\\n\"\n"
            << "    \".globl " << symbol << "\\n\"\n"
            << "    \".hidden " << symbol << "\\n\"\n"
            << "    \".type " << symbol << ", @object\\n\"\n"
            << "    \"" << symbol << ":\\n\"\n"
            << "    \".incbin \\\"" << path << "\\\"\\n\"\n"
            << "    \".size " << symbol << ", .-" << symbol << "\\n\"\n"
            << "    \".previous\\n\");\n";
        src << "extern \"C\" const unsigned char " << symbol << "[" << out.blob.size() << "];\n\n";
    } else {
        src << "extern \"C\" const unsigned char " << symbol << "[" << out.blob.size() << "];\n";
        src << "const unsigned char " << symbol << "[" << out.blob.size() << "] = {";
        for (std::size_t i = 0; i < out.blob.size(); ++i) {
            src << (i % 24 == 0 ? "\n" : "") << static_cast<unsigned>(static_cast<unsigned char>(out.blob[i])) << ',';
        }
        src << "\n};\n\n";
    }

    src << "namespace vhms::catalogue {\nnamespace {\n\n";
    src << "constexpr const unsigned char* blob = " << symbol << ";\n\n";
    if (!built.entries.empty()) {
        src << "constexpr Entry entries[] = {\n";
        for (std::size_t i = 0; i < built.entries.size(); ++i) {
            const auto& e = built.entries[i];
            src << "    {" << literal(e.key) << ", blob + " << offsets[i] << ", " << e.compressed.size() << ", "
                << e.size << "},\n";
        }
        src << "};\n\n";
    }
    if (!built.script_hashes.empty()) {
        src << "constexpr std::string_view script_hashes[] = {\n";
        for (const auto& h : built.script_hashes) src << "    " << literal(h) << ",\n";
        src << "};\n\n";
    }
    for (std::size_t i = 0; i < built.pages.size(); ++i) {
        if (built.pages[i].inline_hashes.empty()) continue;
        src << "constexpr std::string_view page_" << i << "[] = {\n";
        for (const auto& h : built.pages[i].inline_hashes) src << "    " << literal(h) << ",\n";
        src << "};\n";
    }
    if (!built.pages.empty()) {
        src << "\nconstexpr PageScripts pages[] = {\n";
        for (std::size_t i = 0; i < built.pages.size(); ++i) {
            const auto& p = built.pages[i];
            src << "    {" << literal(p.key) << ", "
                << (p.inline_hashes.empty() ? std::string("{}") : "page_" + std::to_string(i)) << "},\n";
        }
        src << "};\n";
    }
    src << "\nconstexpr Catalogue catalogue{"
        << (built.entries.empty() ? "{}" : "entries") << ", "
        << (built.script_hashes.empty() ? "{}" : "script_hashes") << ", "
        << (built.pages.empty() ? "{}" : "pages") << "};\n\n";
    src << "}  // namespace\n\n";
    src << "const Catalogue& " << name << "();\n";
    src << "const Catalogue& " << name << "() { return catalogue; }\n\n";
    src << "}  // namespace vhms::catalogue\n";
    out.source = src.str();
    return out;
}

}  // namespace vhms::catalogue_builder
