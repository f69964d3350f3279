#pragma once
#include "access/action_registry.hpp"

namespace vhms::diagnostics {

void register_catalog_read_actions(ActionRegistry& registry);
void register_test_write_actions(ActionRegistry& registry);

}  // namespace vhms::diagnostics
