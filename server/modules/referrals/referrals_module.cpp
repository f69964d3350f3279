/*
 * Shared option texts and id parsing for the referral actions, plus the single entry point that
 * registers the agent, commission and report actions together.
 */
#include "modules/referrals/referrals_module.hpp"

#include "core/args.hpp"
#include "core/text.hpp"
#include "modules/referrals/referrals_actions.hpp"

namespace vhms::referrals {

ActionOptions referral_options(std::string permission, std::string fallback) {
    return {.permission = std::move(permission),
            .unauthorized = "Authentication required",
            .no_organization = "Organization profile not resolved",
            .fallback = std::move(fallback)};
}

std::optional<std::string> id_argument(const Json& a, std::string_view name, std::string_view refusal) {
    std::string value = text::trim(args::text_or(a, name, ""));
    // Blank after trimming counts as absent, so an empty string and a missing key behave the same;
    // only non-blank text that is not a UUID is refused.
    if (value.empty()) return std::nullopt;
    if (!args::is_uuid(value)) throw ActionError(std::string(refusal));
    return value;
}

void register_referral_actions(ActionRegistry& registry) {
    register_agent_actions(registry);
    register_commission_actions(registry);
    register_report_actions(registry);
}

}  // namespace vhms::referrals
