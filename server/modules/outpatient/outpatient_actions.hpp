#pragma once
#include "access/action_registry.hpp"

namespace vhms::outpatient {

void register_doctor_actions(ActionRegistry& registry);
void register_booking_actions(ActionRegistry& registry);
void register_queue_actions(ActionRegistry& registry);
void register_prescription_actions(ActionRegistry& registry);
// The appointments and prescriptions parts of the Patient 360 view.
void register_patient_sections();

}  // namespace vhms::outpatient
