#pragma once
#include "access/action_registry.hpp"

namespace vhms::billing {

void register_tariff_actions(ActionRegistry& registry);

}  // namespace vhms::billing
