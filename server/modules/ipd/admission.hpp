#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"

namespace vhms::ipd {

struct AdmissionInput {
    std::string patient;  // as typed: a patient id, else a patient code
    std::optional<std::string> bed_id, department_id, doctor_id, referral_agent_id, request_id;
    std::string provisional_diagnosis;
};

// One transaction: the patient resolved in the organisation, the department and doctor checked,
// a new ACTIVE IPD visit in the patient's open care episode, the bed claimed at its displayed
// rate, the provisional diagnosis, the audit record. Returns the visit row; a retried
// submission (same request id) returns the visit the first one opened.
Json create_ipd_admission(ActionContext& ctx, const AdmissionInput& in);

}  // namespace vhms::ipd
