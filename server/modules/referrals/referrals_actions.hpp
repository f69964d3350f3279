#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "access/action_registry.hpp"

namespace vhms::referrals {

void register_agent_actions(ActionRegistry& registry);
void register_commission_actions(ActionRegistry& registry);
void register_report_actions(ActionRegistry& registry);

// What every referral action shares: the texts a missing or incomplete session gets, and the
// action's own fallback.
ActionOptions referral_options(std::string permission, std::string fallback);

// An id argument: nullopt when absent or blank; a malformed id is refused with `refusal`.
std::optional<std::string> id_argument(const Json& a, std::string_view name, std::string_view refusal);

}  // namespace vhms::referrals
