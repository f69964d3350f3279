#include "catalogue/catalogue.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

namespace vhms::catalogue {

namespace {

template <class T>
const T* find_by_key(std::span<const T> table, std::string_view key) {
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const T& item, std::string_view k) { return item.key < k; });
    return it != table.end() && it->key == key ? &*it : nullptr;
}

}  // namespace

const Entry* Catalogue::find(std::string_view key) const { return find_by_key(entries, key); }

std::span<const std::string_view> Catalogue::inline_hashes(std::string_view page_key) const {
    const PageScripts* page = find_by_key(pages, page_key);
    return page ? page->hashes : std::span<const std::string_view>{};
}

std::optional<std::string> decompress(const Entry& entry) {
    if (entry.data == nullptr && entry.compressed_size > 0) return std::nullopt;
    BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!decoder) return std::nullopt;
    // The decoder may write no more than the recorded size, so a damaged stream can neither
    // overrun the buffer nor balloon memory; bytes after the end of the stream are damage too.
    std::string out(entry.size, '\0');
    std::size_t in_left = entry.compressed_size, out_left = out.size();
    const std::uint8_t* in = entry.data;
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
    const auto result = BrotliDecoderDecompressStream(decoder, &in_left, &in, &out_left, &next_out, nullptr);
    BrotliDecoderDestroyInstance(decoder);
    if (result != BROTLI_DECODER_RESULT_SUCCESS || in_left != 0 || out_left != 0) return std::nullopt;
    return out;
}

}  // namespace vhms::catalogue
