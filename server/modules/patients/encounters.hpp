#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "access/action.hpp"

namespace vhms::patients {

// Encounters as other modules change them, inside the caller's transaction.

// Ends the encounter that the patient's consultation of the Dhaka day `day` ("YYYY-MM-DD")
// recorded into, when one is open (see consultation_visit_id in the schema); audited. Returns
// the closed visit's id.
std::optional<std::string> close_consultation_visit(ActionContext& ctx, std::string_view patient_id,
                                                    std::string_view day);

struct IpdVisitRequest {
    std::string patient_id;  // the organisation's, checked by the caller
    std::optional<std::string> doctor_id;
    std::string chief_complaint;
    std::string admission_type;
    std::optional<std::string> consultant_name;
    std::optional<std::string> department_id;  // the organisation's, checked by the caller
    std::optional<std::string> request_id;     // the page's submission key, unique per organisation
};

struct OpenedVisit {
    std::string id, visit_number, episode_id;
};

// A new ACTIVE IPD visit in the patient's open care episode, else in a new episode. The
// patient's row stays locked until the transaction ends, so two desks never open two episodes.
OpenedVisit open_ipd_visit(ActionContext& ctx, const IpdVisitRequest& request);

struct LockedIpdVisit {
    std::string id, patient_id, visit_number;
};

// The organisation's ACTIVE IPD visit (of the patient, when one is given), locked until the
// transaction ends; nullopt otherwise. Lock it before any unit it holds: admissions, transfers
// and discharges then never deadlock.
std::optional<LockedIpdVisit> lock_active_ipd_visit(ActionContext& ctx, std::string_view visit_id,
                                                    const std::optional<std::string>& patient_id = std::nullopt);

// The locked visit DISCHARGED now; its care episode stays open for the settlement.
void end_ipd_visit(ActionContext& ctx, const std::string& visit_id);

}  // namespace vhms::patients
