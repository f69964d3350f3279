/*
 * Registers every outpatient action group on the given registry, then adds the appointment and
 * prescription sections to the Patient 360 record view.
 */
#include "modules/outpatient/outpatient_module.hpp"

#include "modules/outpatient/outpatient_actions.hpp"

namespace vhms::outpatient {

void register_outpatient_actions(ActionRegistry& registry) {
    register_doctor_actions(registry);
    register_booking_actions(registry);
    register_queue_actions(registry);
    register_prescription_actions(registry);
    register_patient_sections();
}

}  // namespace vhms::outpatient
