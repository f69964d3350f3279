#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"

// What other modules may write of a patient's stay, inside their own action's transaction.
namespace vhms::patients {

struct IpdVisitRequest {
    std::string patient_id;  // the organisation's, checked by the caller
    std::optional<std::string> doctor_id;
    std::string chief_complaint;
    std::string admission_type;
    std::optional<std::string> consultant_name;
};

struct OpenedVisit {
    std::string id, visit_number, episode_id;
};

// A new ACTIVE IPD visit in the patient's open care episode, else in a new episode. The
// patient's row stays locked until the transaction ends, so two desks never open two episodes.
OpenedVisit open_ipd_visit(ActionContext& ctx, const IpdVisitRequest& request);

// A `patient_diagnoses` row ("PROVISIONAL", "FINAL", ...) with its audit record.
std::string record_diagnosis(ActionContext& ctx, const std::string& patient_id,
                             const std::optional<std::string>& visit_id, const std::string& name,
                             const std::string& type);

}  // namespace vhms::patients
