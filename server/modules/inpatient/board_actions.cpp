/*
 * Turns the bed board's JSON arguments into typed inputs for the admission, vacate and transfer
 * procedures, then turns their results into action replies. Each handler first reads the unit or
 * units through unit_arg; when none is selected, it returns a failure before any database work. It
 * then fills an input struct, leaving the struct's own defaults in place for text that was not
 * sent, and passes that struct to the matching atomic procedure.
 */
#include "core/args.hpp"
#include "modules/inpatient/board_procedures.hpp"
#include "modules/inpatient/inpatient_actions.hpp"
#include "modules/inpatient/unit_rules.hpp"

namespace vhms::inpatient {
namespace {
// This is the length cap applied to every id argument read through id_arg.
constexpr std::size_t kMaxId = 64;

std::optional<std::string> id_arg(const Json& a, std::string_view name) {
    // The argument name doubles as its label in validation messages.
    return args::trimmed_text(a, name, name, kMaxId);
}

// Exactly one of a bed and a cabin; nullopt when neither is given.
std::optional<UnitRef> unit_arg(const Json& a, std::string_view bed_name, std::string_view cabin_name) {
    const auto bed = id_arg(a, bed_name);
    const auto cabin = id_arg(a, cabin_name);
    // Both being present is an error, thrown rather than returned as a failure reply.
    if (bed && cabin) throw ActionError("Select either a bed or a cabin, not both.");
    if (bed) return UnitRef{UnitKind::Bed, *bed};
    if (cabin) return UnitRef{UnitKind::Cabin, *cabin};
    return std::nullopt;
}
}  // namespace

Json admit_patient_to_bed(ActionContext& ctx, const Json& a) {
    const auto unit = unit_arg(a, "bedId", "cabinId");
    // With neither a bed nor a cabin, the reply is a failure and nothing is read from the
    // database.
    if (!unit) return action_fail("Either Bed ID or Cabin ID must be selected.");
    AdmissionInput in;
    // A missing patient id becomes the empty string; the procedure's is_uuid check then refuses it
    // as PATIENT_NOT_FOUND.
    in.patient_id = id_arg(a, "patientId").value_or("");
    in.unit = *unit;
    in.doctor_id = id_arg(a, "doctorId");
    in.doctor_name = args::trimmed_text(a, "doctorName", "Consultant name", kMaxShortText);
    in.visit_id = id_arg(a, "visitId");
    in.referral_agent_id = id_arg(a, "referralAgentId");
    in.request_id = args::request_id(a);
    // When no reason is sent, value_or keeps the struct's default, "Inpatient Admission"; the
    // admission type is handled the same way with "IPD".
    in.chief_complaint =
        args::trimmed_text(a, "admissionReason", "Admission reason", kMaxLongText).value_or(in.chief_complaint);
    in.admission_type =
        args::trimmed_text(a, "admissionType", "Admission type", kMaxShortText).value_or(in.admission_type);
    // The daily charge is passed through as read. An unset or non-positive amount later falls back
    // to the unit's rate.
    in.daily_charge = args::amount(a, "dailyCharge");
    const Admission admitted = admit_patient_to_bed_atomic(ctx, in);
    return action_ok({{"assignmentId", admitted.assignment_id}, {"visitId", admitted.visit_id}});
}

Json vacate_bed(ActionContext& ctx, const Json& a) {
    const auto unit = unit_arg(a, "bedId", "cabinId");
    if (!unit) return action_fail("Either Bed ID or Cabin ID must be selected.");
    VacateInput in;
    in.unit = *unit;
    in.assignment_id = id_arg(a, "assignmentId");
    // Unlike the optional fields, the discharge notes always carry text: either the sent notes or
    // the struct's default.
    in.discharge_notes =
        args::trimmed_text(a, "dischargeNotes", "Discharge notes", kMaxLongText).value_or(in.discharge_notes);
    in.final_diagnosis = args::trimmed_text(a, "finalDiagnosis", "Final diagnosis", kMaxLongText);
    const Release released = vacate_or_discharge_bed_atomic(ctx, in);
    return action_ok({{"vacated", true}, {"assignmentId", released.assignment_id}});
}

Json transfer_bed(ActionContext& ctx, const Json& a) {
    // The source is checked before the destination, so when both are missing the reply names the
    // current unit.
    const auto from = unit_arg(a, "sourceBedId", "sourceCabinId");
    if (!from) return action_fail("Select the patient's current bed or cabin.");
    const auto to = unit_arg(a, "destinationBedId", "destinationCabinId");
    if (!to) return action_fail("Select a destination bed or cabin.");
    TransferInput in;
    in.from = *from;
    in.to = *to;
    in.reason = args::trimmed_text(a, "reason", "Transfer reason", kMaxLongText).value_or(in.reason);
    in.doctor_id = id_arg(a, "doctorId");
    in.doctor_name = args::trimmed_text(a, "doctorName", "Consultant name", kMaxShortText);
    in.request_id = args::request_id(a);
    const Transfer moved = transfer_bed_or_critical_care_atomic(ctx, in);
    return action_ok({{"newAssignmentId", moved.new_assignment_id}, {"transferId", moved.transfer_id}});
}

}  // namespace vhms::inpatient
