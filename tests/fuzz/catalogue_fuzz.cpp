// Request paths (and the bytes of a file) through resolution, content typing and the response
// the window or a browser gets: never a crash, never anything but 200 or 500.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "builder.hpp"
#include "catalogue/serve.hpp"

namespace {
// Builds a small catalogue once and exposes it as the views that respond() reads. entries and
// scripts point into built's strings, so built must stay alive and unchanged while they are in
// use.
struct Fixture {
    vhms::catalogue_builder::Built built;
    std::vector<vhms::catalogue::Entry> entries;
    std::vector<std::string_view> scripts;
    std::vector<std::vector<std::string_view>> page_hashes;
    std::vector<vhms::catalogue::PageScripts> pages;

    Fixture() {
        vhms::catalogue_builder::BuildOptions options;
        options.quality = 1;
        options.threads = 1;
        built = vhms::catalogue_builder::build(
            {{"/index.html", "<!doctype html><script>boot()</script><p>home</p>"},
             {"/login.html", "<!doctype html><p>sign in</p>"},
             {"/app/billing.html", "<!doctype html><p>billing</p>"},
             {"/app/billing.txt", "<!doctype html>payload"},
             {"/assets/main.js", "console.log(1)"},
             {"/icons/icon.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
             {"/docs/index.html", "<!doctype html>"}},
            options);
        // Each Entry refers to the bytes of a compressed string held by built.
        for (const auto& e : built.entries)
            entries.push_back({e.key, reinterpret_cast<const unsigned char*>(e.compressed.data()), e.compressed.size(), e.size});
        for (const auto& h : built.script_hashes) scripts.push_back(h);
        for (const auto& p : built.pages) page_hashes.emplace_back(p.inline_hashes.begin(), p.inline_hashes.end());
        // page_hashes is complete before any PageScripts is made from its elements.
        for (std::size_t i = 0; i < built.pages.size(); ++i) pages.push_back({built.pages[i].key, page_hashes[i]});
    }
    vhms::catalogue::Catalogue view() const { return {entries, scripts, pages}; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // static, so the catalogue is built once per process and not for every input.
    static const Fixture fixture;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Everything before the first newline is the path, and the rest is the file's bytes. With no
    // newline the whole input is the path and the bytes are empty: "/index.html\nabc" gives the
    // path "/index.html" and the bytes "abc".
    const auto split = input.find('\n');
    const std::string_view path = input.substr(0, split);
    const std::string_view bytes = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const auto response = vhms::catalogue::respond(fixture.view(), path);
    // Any status other than 200 or 500 aborts, so the fuzzer records that input.
    if (response.status != 200 && response.status != 500) std::abort();
    // Every path and set of bytes must be given some content type.
    if (vhms::catalogue::content_type(path, bytes).empty()) std::abort();
    return 0;
}
