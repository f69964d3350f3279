#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::optional<std::string> episode_id;     // the intake's own episode, else the patient's open one
    std::optional<std::string> admitted_at;    // ISO instant; unset: now
};

struct OpenedVisit {
    std::string id, visit_number, episode_id;
};

// A new ACTIVE IPD visit in the patient's open care episode, else in a new episode. The
// patient's row stays locked until the transaction ends, so two desks never open two episodes.
OpenedVisit open_ipd_visit(ActionContext& ctx, const IpdVisitRequest& request);

struct SurgeryVisitRequest {
    std::string patient_id, episode_id;  // the organisation's, checked by the caller
    std::optional<std::string> surgeon_id;
    std::string chief_complaint;
    std::string admitted_at;  // ISO instant
};
// A new ACTIVE, URGENT "SURGERY" visit numbered from the counter, for a booking with no other
// encounter to hang on; audited.
OpenedVisit open_surgery_visit(ActionContext& ctx, const SurgeryVisitRequest& request);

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

// A patient record for an arrival nobody has named yet, coded with its temporary identifier; the
// name typed, else "Unknown Emergency Patient (<id>)". Its phone is the hospital's hotline, so
// its normalised phone stays empty: duplicate screening must not link every such arrival.
struct TemporaryPatient {
    std::string id, temp_identifier;
};
TemporaryPatient create_temporary_patient(ActionContext& ctx, const std::optional<std::string>& name);

struct EmergencyVisitRequest {
    std::string patient_id;  // the organisation's, checked by the caller
    std::string triage_priority, priority, chief_complaint;
    std::optional<std::string> doctor_id;
};
// A new ACTIVE EMERGENCY visit; returns the stored row.
Json open_emergency_visit(ActionContext& ctx, const EmergencyVisitRequest& request);

// Ends the patient's open emergency visits with their outcome (ADMITTED_CRITICAL_CARE, ...), as
// the admission that takes the patient over does; returns the ids of the visits ended.
std::vector<std::string> close_emergency_visits(ActionContext& ctx, std::string_view patient_id,
                                                std::string_view disposition);

}  // namespace vhms::patients
