/*
 * Turns the console's JSON arguments into typed inputs for the admission, transfer and discharge
 * code, checks permissions where a handler requires them, and wraps results with action_ok. Empty
 * required fields come back through action_fail. Refusals from deeper code arrive as ActionError
 * from the functions called.
 */
#include "modules/ipd/ipd_actions.hpp"

#include "core/args.hpp"
#include "core/text.hpp"
#include "modules/ipd/admission.hpp"
#include "modules/ipd/console_read.hpp"
#include "modules/ipd/discharge.hpp"
#include "modules/ipd/transfer.hpp"
#include "modules/patients/patient_actions.hpp"

namespace vhms::ipd {
namespace {
// Ids and patient codes are capped at 64 characters; reasons and diagnoses at 2000.
constexpr std::size_t kMaxId = 64;
constexpr std::size_t kMaxReason = 2000;

// The label is the raw argument name, so length refusals name fields such as "bedId".
std::optional<std::string> id_arg(const Json& a, std::string_view name) {
    return args::trimmed_text(a, name, name, kMaxId);
}
}  // namespace

Json create_ipd_admission_action(ActionContext& ctx, const Json& a) {
    patients::require_any_permission(ctx, {"ipd.admit", "ipd.manage"},
                                     "403 Forbidden: IPD admission permission required.");
    AdmissionInput in;
    in.patient = args::trimmed_text(a, "patientId", "Patient code or ID", kMaxId).value_or("");
    if (in.patient.empty()) return action_fail("Patient not found. Please provide a valid Patient Code or ID.");
    in.provisional_diagnosis =
        args::trimmed_text(a, "provisionalDiagnosis", "Provisional diagnosis", kMaxReason).value_or("");
    if (in.provisional_diagnosis.empty()) return action_fail("Provisional diagnosis / admission reason is required.");
    in.bed_id = id_arg(a, "bedId");
    in.department_id = id_arg(a, "departmentId");
    in.doctor_id = id_arg(a, "doctorId");
    in.referral_agent_id = id_arg(a, "referralAgentId");
    in.request_id = args::request_id(a);
    return action_ok({{"visit", create_ipd_admission(ctx, in)}});
}

// The reason is checked first, and a one-character reason is refused. Visit, patient and target
// bed default to empty strings for transfer_patient to judge, while the source bed stays optional.
Json transfer_patient_action(ActionContext& ctx, const Json& a) {
    TransferInput in;
    in.reason = args::trimmed_text(a, "reason", "Reason for bed transfer", kMaxReason).value_or("");
    if (text::utf8_length(in.reason) < 2) return action_fail("Reason for bed transfer is required.");
    in.visit_id = id_arg(a, "visitId").value_or("");
    in.patient_id = id_arg(a, "patientId").value_or("");
    in.to_bed_id = id_arg(a, "toBedId").value_or("");
    in.from_bed_id = id_arg(a, "fromBedId");
    in.request_id = args::request_id(a);
    return action_ok({{"transferId", transfer_patient(ctx, in)}});
}

Json discharge_patient_action(ActionContext& ctx, const Json& a) {
    patients::require_any_permission(ctx, {"ipd.discharge", "ipd.manage", "doctors.manage"},
                                     "403 Forbidden: Insufficient permissions to discharge patient.");
    // Permission is checked before parsing, so an unauthorised caller gets the 403 text rather
    // than a field error thrown by parse_discharge_input.
    return action_ok({{"dischargeSummary", complete_ipd_discharge_atomic(ctx, parse_discharge_input(a))}});
}

Json get_discharge_summary_action(ActionContext& ctx, const Json& a) {
    // A missing visitId becomes "", which discharge_summary_of answers with null without querying.
    Json summary = discharge_summary_of(ctx, id_arg(a, "visitId").value_or(""));
    if (summary.is_null()) return action_fail("Discharge certificate not found.");
    return action_ok({{"summary", std::move(summary)}});
}

Json get_ipd_console_action(ActionContext& ctx, const Json&) { return action_ok(ipd_console(ctx)); }

}  // namespace vhms::ipd
