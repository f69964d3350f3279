#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"
#include "modules/patients/intake_input.hpp"

namespace vhms::patients {

struct IntakeOutcome {
    // Set when the intake stopped before writing: a validation message or the duplicate warning.
    std::optional<std::string> refusal;
    Json duplicate_warning = nullptr;

    std::string patient_id, episode_id, episode_number;
    std::optional<std::string> opd_visit_id, opd_visit_number;
    std::optional<std::string> ipd_visit_id, ipd_assignment_id, critical_care_admission_id, critical_care_visit_id,
        ot_booking_id;
    TimePoint encounter_at{};
};

// Registration (or reuse of an existing patient), the care episode, the OPD encounter, the IPD
// admission, the critical-care admission and the theatre booking in the action's one
// transaction: any refusal leaves nothing behind. Validation and duplicate screening answer with `refusal`; a
// business failure throws an ActionError carrying a token ("PATIENT_NOT_FOUND",
// "OPD_DOCTOR_NOT_FOUND", "DUPLICATE_NID", ...) for the action to turn into the desk's text.
// Organisation and user always come from the session.
IntakeOutcome create_patient_intake_atomic(ActionContext& ctx, const IntakeInput& in);

}  // namespace vhms::patients
