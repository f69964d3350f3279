#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"
#include "modules/inpatient/bed_claims.hpp"

// The board's three transactions, each run inside the action's one transaction with its audit
// records. Claim refusals travel as ClaimRefused tokens; other refusals as ActionError texts.
namespace vhms::inpatient {

struct AdmissionInput {
    std::string patient_id;
    UnitRef unit;
    std::optional<std::string> doctor_id, doctor_name, visit_id, request_id;
    std::optional<std::string> referral_agent_id;  // attributed to the admission's visit
    std::string chief_complaint = "Inpatient Admission";
    std::string admission_type = "IPD";
    std::optional<Money> daily_charge;  // unset or zero: the unit's displayed rate
};

struct Admission {
    std::string assignment_id, visit_id;
};

// The given visit (the patient's, ACTIVE), else the patient's newest ACTIVE IPD visit holding no
// unit, else a new IPD visit in the open care episode; then the claim.
Admission admit_patient_to_bed_atomic(ActionContext& ctx, const AdmissionInput& in);

struct VacateInput {
    UnitRef unit;
    std::optional<std::string> assignment_id, final_diagnosis;
    std::string discharge_notes = "Discharged from inpatient bed";
};

// The assignment VACATED, the unit CLEANING; the visit stays ACTIVE until its discharge.
Release vacate_or_discharge_bed_atomic(ActionContext& ctx, const VacateInput& in);

struct TransferInput {
    UnitRef from, to;
    std::string reason = "Clinical step-down or bed transfer";
    std::optional<std::string> doctor_id, doctor_name, request_id;
};

struct Transfer {
    std::string new_assignment_id, transfer_id;
};

// The source TRANSFERRED and CLEANING, the destination claimed at its own rate, and the
// `patient_transfers` row.
Transfer transfer_bed_or_critical_care_atomic(ActionContext& ctx, const TransferInput& in);

}  // namespace vhms::inpatient
