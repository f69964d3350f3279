// The laboratory's request bodies, read as its actions read them, and the order views shaped
// from rows. Refusals are ActionError; anything else escaping is a fault, and so is an input
// let through outside its promised shape.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/action_error.hpp"
#include "modules/diagnostics/order_input.hpp"
#include "modules/diagnostics/order_view_rules.hpp"

namespace {
template <class Read>
void read(Read r) {
    try {
        r();
    } catch (const vhms::ActionError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)vhms::diagnostics::panel_parameters(text, text, text);

    const nlohmann::json args = nlohmann::json::parse(text, nullptr, false);
    if (args.is_discarded() || !args.is_object()) return 0;
    read([&] {
        const auto in = vhms::diagnostics::read_new_order(args);
        if (in.patient_id.empty() || in.test_ids.empty() || in.test_ids.size() > vhms::diagnostics::kMaxTestsPerOrder)
            std::abort();
    });
    read([&] {
        const auto q = vhms::diagnostics::read_order_query(args);
        if (q.limit < 1 || q.limit > 2000) std::abort();
    });
    read([&] {
        const auto in = vhms::diagnostics::read_sample_input(args);
        if (in.barcode && (in.barcode->empty() || in.barcode->size() > 48 ||
                           std::any_of(in.barcode->begin(), in.barcode->end(), [](char c) { return c <= ' ' || c > '~'; })))
            std::abort();
    });
    return 0;
}
