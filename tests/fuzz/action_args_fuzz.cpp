// An action's request body: parsed as the service parses it (deep nesting refused before it can
// overflow the stack), then read with the argument readers every handler uses and copied and
// printed as an audit record would be. Refusals are ActionError; anything else escaping is a fault.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/json_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto parsed = vhms::parse_request_json(body);
    if (!parsed || !parsed->is_object()) return 0;
    const nlohmann::json args = *parsed;
    for (const char* name : {"query", "patientId", "limit", "offset", "p_org_id", "search", "amount", "enabled"}) {
        try {
            (void)vhms::args::text(args, name);
        } catch (const vhms::ActionError&) {
        }
        try {
            (void)vhms::args::integer_or(args, name, 50, 1, 500);
        } catch (const vhms::ActionError&) {
        }
        try {
            (void)vhms::args::number(args, name);
        } catch (const vhms::ActionError&) {
        }
        try {
            (void)vhms::args::boolean(args, name);
        } catch (const vhms::ActionError&) {
        }
        if (const auto it = args.find(name); it != args.end() && it->is_string()) {
            const std::string& s = it->get_ref<const std::string&>();
            (void)vhms::args::is_uuid(s);
            (void)vhms::args::contains_pattern(s);
        }
    }
    (void)args.dump();
    return 0;
}
