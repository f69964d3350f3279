#pragma once
#include "access/action.hpp"

// The console's handlers; ipd_module.cpp registers each with its name, permission and shape.
namespace vhms::ipd {

Json create_ipd_admission_action(ActionContext& ctx, const Json& args);
Json transfer_patient_action(ActionContext& ctx, const Json& args);
Json discharge_patient_action(ActionContext& ctx, const Json& args);
Json get_discharge_summary_action(ActionContext& ctx, const Json& args);
Json get_ipd_console_action(ActionContext& ctx, const Json& args);
// A patient's inpatient stays in the patient record (Patient 360 and the directory).
void register_stay_patient_section();

}  // namespace vhms::ipd
