// The fee schedule's and the tariffs' request bodies, read as their actions read them, and the
// names a test code or a parameter panel is made from. Refusals are ActionError; anything else
// escaping is a fault, and so is a code outside its promised shape.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/action_error.hpp"
#include "modules/billing/tariff_input.hpp"
#include "modules/diagnostics/parameter_panels.hpp"
#include "modules/diagnostics/test_codes.hpp"
#include "modules/diagnostics/test_input.hpp"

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
    const std::string stem = vhms::diagnostics::test_code_stem(text);
    const std::string code = vhms::diagnostics::automatic_test_code(stem, text.substr(0, 3));
    if (stem.empty() || stem.size() > 16 || code.size() > 30) std::abort();
    (void)vhms::diagnostics::find_parameter_panel(text, text);

    const nlohmann::json args = nlohmann::json::parse(text, nullptr, false);
    if (args.is_discarded() || !args.is_object()) return 0;
    read([&] {
        const auto in = vhms::diagnostics::read_new_test(args);
        if (in.price.paisa() < 0 || in.delivery_turnaround_hours < 1 || in.test_name.empty()) std::abort();
    });
    read([&] { (void)vhms::diagnostics::read_test_update(args).sent_fields().dump(); });
    read([&] {
        const auto in = vhms::billing::read_tariff_input(args);
        if (in.price.paisa() < 0 || in.service_name.empty() || in.unit.empty()) std::abort();
    });
    return 0;
}
