#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"

// Critical care's transactions, each inside the action's one transaction with its audit records.
// Refusals are ActionError texts; those a caller tells apart begin with their token
// (CRITICAL_CARE_UNIT_INACTIVE, CRITICAL_CARE_BED_NOT_FOUND, BED_UNAVAILABLE).
namespace vhms::critical_care {

struct AdmissionInput {
    std::string patient_id, unit_id, bed_number, initial_diagnosis;
    bool ventilator_required = false;
    std::optional<std::string> notes, request_id;
    // Set by the unified intake: the visit it opens goes into the intake's episode at the
    // encounter time under the chosen doctor, and the bed is found by the intake's rule
    // (intake_bed_eligible) instead of the unit's prefix.
    std::optional<std::string> episode_id, doctor_id, admitted_at;
    bool intake_bed_rule = false;
};

// The patient, unit and bed checked; the bed claimed; the admission at the unit's charge in the
// patient's active IPD visit (a new one when there is none). Returns the admission's id.
std::string admit_critical_care_atomic(ActionContext& ctx, const AdmissionInput& in);

struct DischargeInput {
    std::string admission_id;
    std::string status;  // "transferred" or "discharged"
    std::optional<std::string> final_diagnosis, destination, clinical_notes;
};

// The admission closed and its bed given back to housekeeping (CLEANING).
void discharge_critical_care_atomic(ActionContext& ctx, const DischargeInput& in);

// The admission as the page shows it: patient, unit, latest vitals and open alerts; null when
// it is not the organisation's.
Json admission_record(ActionContext& ctx, const std::string& admission_id);
// The organisation's active admissions, newest first, of one unit type or "ALL".
Json active_admissions(ActionContext& ctx, const std::string& unit_type);

}  // namespace vhms::critical_care
