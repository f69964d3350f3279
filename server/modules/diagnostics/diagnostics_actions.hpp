#pragma once
#include "access/action_registry.hpp"

namespace vhms::diagnostics {

void register_catalog_read_actions(ActionRegistry& registry);
void register_test_write_actions(ActionRegistry& registry);
void register_order_actions(ActionRegistry& registry);
void register_result_actions(ActionRegistry& registry);
// A patient's diagnostic orders in the patient record (Patient 360 and the directory's Diagnostics tab).
void register_patient_sections();

}  // namespace vhms::diagnostics
