#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder.hpp"
#include "catalogue/catalogue.hpp"

// A catalogue built in memory from files made up by a test, the same way the build does it.
namespace vhms::test {

// Compression quality does not matter to what the tests check; time does.
inline catalogue_builder::BuildOptions quick_build(int quality = 1) {
    catalogue_builder::BuildOptions options;
    options.quality = quality;
    return options;
}

class MemoryCatalogue {
public:
    MemoryCatalogue(std::initializer_list<catalogue_builder::SourceFile> files)
        : MemoryCatalogue(std::vector<catalogue_builder::SourceFile>(files)) {}
    explicit MemoryCatalogue(const std::vector<catalogue_builder::SourceFile>& files)
        : built_(catalogue_builder::build(files, quick_build())) {
        for (const auto& e : built_.entries)
            entries_.push_back({e.key, reinterpret_cast<const unsigned char*>(e.compressed.data()),
                                e.compressed.size(), e.size});
        for (const auto& h : built_.script_hashes) scripts_.push_back(h);
        for (const auto& p : built_.pages) page_hashes_.emplace_back(p.inline_hashes.begin(), p.inline_hashes.end());
        for (std::size_t i = 0; i < built_.pages.size(); ++i) pages_.push_back({built_.pages[i].key, page_hashes_[i]});
    }
    MemoryCatalogue(const MemoryCatalogue&) = delete;
    MemoryCatalogue& operator=(const MemoryCatalogue&) = delete;

    catalogue::Catalogue view() const { return {entries_, scripts_, pages_}; }

    // Lets a test damage the stored stream of one entry.
    std::string& compressed(std::string_view key) {
        for (auto& e : built_.entries)
            if (e.key == key) return e.compressed;
        throw std::out_of_range(std::string(key));
    }
    void refresh() {  // after compressed() changed a stream's size or storage
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            entries_[i].data = reinterpret_cast<const unsigned char*>(built_.entries[i].compressed.data());
            entries_[i].compressed_size = built_.entries[i].compressed.size();
        }
    }

private:
    catalogue_builder::Built built_;
    std::vector<catalogue::Entry> entries_;
    std::vector<std::string_view> scripts_;
    std::vector<std::vector<std::string_view>> page_hashes_;
    std::vector<catalogue::PageScripts> pages_;
};

}  // namespace vhms::test
