/*
 * Serializes Json values into answer text by walking objects and arrays recursively, escaping only
 * quotes, backslashes and control characters. Strings go through append_json_string, which copies
 * each unescaped run in one append. Binary values tagged with kRawJsonSubtype by raw_json hold
 * finished JSON text and are spliced in byte for byte. Other scalars fall back to the library's
 * dump().
 */
#include "core/json_text.hpp"

#include <cstdint>

namespace vhms {
namespace {
// The binary subtype marking a raw node; binary values are never part of an answer otherwise.
constexpr std::uint64_t kRawJsonSubtype = 0x4A;

bool is_raw(const Json& value) {
    return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kRawJsonSubtype;
}
}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run of characters that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u != '"' && u != '\\') continue;
        // Flushes the pending unescaped run before writing the escape: for a"b, "a" is appended
        // when i is 1, and plain then moves to 2.
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += '\\';
            out += static_cast<char>(u);
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

void append_json(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            // Keys come out in the object's own iteration order, which for nlohmann::json's
            // default std::map is sorted by key.
            for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                append_json_string(out, key);
                out += ':';
                append_json(out, item);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value.get_ref<const Json::array_t&>()) {
                if (!first) out += ',';
                first = false;
                append_json(out, item);
            }
            out += ']';
            return;
        }
        case Json::value_t::string: append_json_string(out, value.get_ref<const std::string&>()); return;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
        case Json::value_t::binary:
            // Only values made by raw_json carry this subtype. Their bytes are emitted as they
            // are, so the text given to raw_json must already be valid JSON.
            if (is_raw(value)) {
                const auto& bytes = value.get_binary();
                out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                return;
            }
            out += value.dump();
            return;
        default: out += value.dump(); return;  // null, floating point (shortest round trip), discarded
    }
}

std::string json_text(const Json& value) {
    std::string out;
    out.reserve(256);
    append_json(out, value);
    return out;
}

Json raw_json(std::string_view text) {
    return Json::binary(Json::binary_t::container_type(text.begin(), text.end()), kRawJsonSubtype);
}

}  // namespace vhms
