// Requests per second answered from the compiled-in catalogue: the largest script bundle and a
// small page. Prints, never fails.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue/embedded.hpp"

using namespace vhms::catalogue;

namespace {

void measure(const Catalogue& catalogue, const ServeOptions& options, std::string_view label, std::string_view path) {
    using Clock = std::chrono::steady_clock;
    // Taken once, outside the timed loop, so the printed size and status describe one answer
    // without affecting the rate.
    const auto first = respond(catalogue, path, options);
    std::size_t requests = 0, bytes = 0;
    const auto start = Clock::now();
    auto elapsed = Clock::duration::zero();
    // Requests run in batches of 16 so the clock is read once per batch; the loop stops after the
    // first batch that crosses one second, so every counted request was timed.
    while (elapsed < std::chrono::seconds(1)) {
        for (int i = 0; i < 16; ++i) bytes += respond(catalogue, path, options).body.size();
        requests += 16;
        elapsed = Clock::now() - start;
    }
    // Rates divide by the measured time, which is slightly over one second, not by one exactly.
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::printf("catalogue %-12s %-40.*s %9zu bytes  status %d  %10.0f requests/s  %8.1f MB/s\n",
                std::string(label).c_str(), static_cast<int>(path.size()), path.data(), first.body.size(),
                first.status, static_cast<double>(requests) / seconds, static_cast<double>(bytes) / seconds / 1e6);
}

}  // namespace

int main() {
    const Catalogue& catalogue = embedded_catalogue();
    const ServeOptions options = embedded_serve_options();
    const Entry* bundle = nullptr;
    const Entry* page = nullptr;
    // Picks the largest script and the smallest page; on equal sizes the earlier entry in key
    // order stays.
    for (const Entry& e : catalogue.entries) {
        const std::string_view key = e.key;
        if (key.ends_with(".js") && (!bundle || e.size > bundle->size)) bundle = &e;
        if (key.ends_with(".html") && (!page || e.size < page->size)) page = &e;
    }
    if (bundle) measure(catalogue, options, "script", bundle->key);
    if (page) measure(catalogue, options, "page", page->key);
    // A clean URL with no extension, answered through the resolver's fallbacks (".html",
    // "/index.html", then the home page) rather than by a direct hit.
    measure(catalogue, options, "clean-url", "/login");
    return 0;
}
