#include "modules/ipd/ipd_module.hpp"

#include "modules/inpatient/inpatient_actions.hpp"
#include "modules/ipd/ipd_actions.hpp"

namespace vhms::ipd {
namespace {
constexpr const char* kNoSession = "Unauthorized session.";

void add(ActionRegistry& r, const char* name, const char* permission, const char* fallback, ActionHandler handler) {
    r.add(name, {permission, kNoSession, fallback}, inpatient::with_refusal_texts(std::move(handler)));
}
}  // namespace

void register_ipd_actions(ActionRegistry& r) {
    register_dossier_section();
    // {patientId (an id or a patient code as typed), provisionalDiagnosis, bedId?, departmentId?, doctorId?,
    //  referralAgentId?, requestId?} -> {visit}; ipd.admit or ipd.manage
    add(r, "createIpdAdmissionAction", "", "Admission failed.", create_ipd_admission_action);
    // {visitId, patientId, toBedId, reason, fromBedId?, requestId?} -> {transferId}
    add(r, "transferPatientAction", "ipd.transfer", "Patient transfer failed.", transfer_patient_action);
    // discharge form (ipd_input.hpp) -> {dischargeSummary}; ipd.discharge, ipd.manage or doctors.manage
    add(r, "dischargePatientAction", "", "Discharge failed.", discharge_patient_action);
    // {visitId} -> {summary}: the visit's newest discharge summary
    add(r, "getDischargeSummaryAction", "ipd.view", "Error retrieving discharge summary.",
        get_discharge_summary_action);
    // {} -> {inpatients, beds}
    add(r, "getIpdConsoleAction", "ipd.view", "Failed to load IPD patient and bed directory.",
        get_ipd_console_action);
    register_stay_patient_section();
}

}  // namespace vhms::ipd
