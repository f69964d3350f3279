/*
 * Maps a failure message from the intake transaction to the desk's wording. It scans a fixed table
 * of token groups in order and returns the text of the first group that has a token occurring
 * anywhere in the message. Matching is by substring, so a message with extra detail around a token
 * still maps, and table order settles overlaps. When nothing matches, an empty message gets a
 * generic failure text and any other message is returned unchanged.
 */
#include "modules/patients/intake_errors.hpp"

#include <initializer_list>

namespace vhms::patients {
namespace {
// One table row: a message containing any one of these tokens is shown as this text.
struct Entry {
    std::initializer_list<std::string_view> tokens;
    std::string_view text;
};

// "CRITICAL_CARE_BED_NOT_VACANT" contains "BED_NOT_VACANT": the critical-care rows come first.
const Entry kTable[] = {
    {{"CRITICAL_CARE_BED_OCCUPIED", "CRITICAL_CARE_BED_NOT_FOUND", "CRITICAL_CARE_BED_NOT_VACANT",
      "CRITICAL_CARE_BED_UNAVAILABLE", "CRITICAL_CARE_DOUBLE_ASSIGNMENT"},
     "The selected Critical Care bed is already occupied or unavailable. Please select another bed."},
    {{"CRITICAL_CARE_UNIT_INACTIVE"}, "The selected Critical Care unit is currently inactive."},
    {{"CRITICAL_CARE_UNIT_AND_BED_REQUIRED"}, "Both Critical Care unit and bed number are required."},
    {{"CRITICAL_CARE_UNIT_NOT_FOUND"}, "The selected Critical Care unit was not found in this hospital."},
    {{"DUPLICATE_NID"},
     "This National ID (NID) / Birth Certificate number is already registered for another patient in this "
     "hospital."},
    {{"BED_NOT_VACANT", "BED_UNAVAILABLE", "DOUBLE_ASSIGNMENT_PREVENTED"},
     "The selected bed is already occupied or unavailable. Please select another bed."},
    {{"CABIN_NOT_VACANT"}, "The selected cabin is already occupied or unavailable. Please select another cabin."},
    {{"BED_NOT_FOUND"}, "The selected bed was not found in this hospital. Please select another bed."},
    {{"CABIN_NOT_FOUND"}, "The selected cabin was not found in this hospital. Please select another cabin."},
    {{"PATIENT_ALREADY_ASSIGNED"},
     "This patient already holds a bed or cabin (আইপিডি). Discharge or transfer the patient from it first."},
    {{"PERMISSION_DENIED_PATIENT_INTAKE"}, "You do not have permission to register or admit patients."},
    {{"MARITAL_STATUS"},
     "Patient registration schema is not fully updated. Apply the latest forward migration and refresh the API "
     "schema."},
    {{"PATIENT_NOT_FOUND"}, "The selected patient no longer exists in this hospital organization."},
    {{"OPD_DOCTOR_NOT_FOUND", "IPD_DOCTOR_NOT_FOUND", "CRITICAL_CARE_DOCTOR_NOT_FOUND"},
     "Selected doctor is inactive or unavailable."},
    {{"OPD_DEPARTMENT_NOT_FOUND", "IPD_DEPARTMENT_NOT_FOUND"}, "Selected department is inactive or unavailable."},
    {{"TENANT_CONTEXT_MISMATCH"}, "Hospital organization context could not be verified."},
    {{"CALLER_MISMATCH"}, "Authenticated user context changed. Please refresh and retry."},
    {{"REFERRAL_AGENT_NOT_FOUND"}, "Selected referral agent is inactive or unavailable."},
    {{"DISCOUNT_EXCEEDS_CHARGES"}, "The admission concession cannot exceed the initial charges of the selected services."},
};
}  // namespace

std::string intake_error_text(std::string_view message) {
    // The first match wins, in table order and then token order. For example,
    // "CRITICAL_CARE_BED_NOT_VACANT: unit 3" hits the first row before the loop reaches the plain
    // "BED_NOT_VACANT" row, so the desk sees the Critical Care bed text.
    for (const auto& entry : kTable)
        for (const auto token : entry.tokens)
            if (message.find(token) != std::string_view::npos) return std::string(entry.text);
    // This is reached only after the table scan. Every token is non-empty, so an empty message
    // never matches a row and falls through to this generic text.
    if (message.empty()) return "Unified patient intake transaction failed.";
    return std::string(message);
}

}  // namespace vhms::patients
