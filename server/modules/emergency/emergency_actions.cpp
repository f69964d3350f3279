/*
 * Runs the emergency desk actions: registering an arrival as an emergency visit, listing open
 * emergency visits, and closing one with a desk outcome. Registration checks triage, complaint,
 * doctor and patient before creating anything. When no patient id is sent it creates a temporary
 * patient in the same transaction. Closing locks the visit row before checking and changing its
 * status. Bad input returns action_fail rather than throwing.
 */
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/emergency/emergency_module.hpp"
#include "modules/emergency/triage.hpp"
#include "modules/patients/encounters.hpp"

namespace vhms::emergency {
namespace {
constexpr std::size_t kMaxId = 64, kMaxName = 200, kMaxText = 2000;

std::optional<std::string> id_arg(const Json& a, std::string_view name) {
    // The argument name doubles as the label in messages.
    return args::trimmed_text(a, name, name, kMaxId);
}

bool org_row(ActionContext& ctx, const char* sql, const std::string& id) {
    // A non-UUID id is rejected before the query, so the ::uuid cast never sees a malformed value.
    // sql must take the id as $1 and the organisation as $2.
    return args::is_uuid(id) && !ctx.tx.exec(sql, id, ctx.org_id()).empty();
}

// A temporary patient and the visit commit together or not at all.
Json register_encounter(ActionContext& ctx, const Json& a) {
    // A missing triage reads as the empty string, which triage_of rejects.
    const auto triage = triage_of(args::trimmed_text(a, "triagePriority", "Triage priority", 16).value_or(""));
    if (!triage) return action_fail("Choose a triage priority: RED, YELLOW or GREEN.");
    const auto complaint = args::trimmed_text(a, "chiefComplaint", "Chief complaint", kMaxText);
    if (!complaint) return action_fail("Enter the chief emergency complaint.");
    // When both patientId and unknownPatientName are sent, the id wins and the name is ignored.
    // With neither, the temporary patient gets no name.
    const auto patient_id = id_arg(a, "patientId");
    const auto name = args::trimmed_text(a, "unknownPatientName", "Patient name", kMaxName);
    const auto doctor_id = id_arg(a, "doctorId");
    // The doctor is checked before any patient is created, so a bad doctor id returns before
    // anything is written.
    if (doctor_id && !org_row(ctx, "SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                              *doctor_id))
        return action_fail("Selected doctor is inactive or unavailable.");
    std::string patient;
    if (patient_id) {
        if (!org_row(ctx, "SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted",
                     *patient_id))
            return action_fail("Patient not found in your organization.");
        patient = *patient_id;
    } else {
        patient = patients::create_temporary_patient(ctx, name).id;
    }
    Json visit = patients::open_emergency_visit(
        ctx, {patient, triage->triage_priority, triage->priority, *complaint, doctor_id});
    // A new visit has no old values, hence null.
    ctx.audit({"PATIENT", "CREATE", "emergency_visit", visit["id"].get<std::string>(), nullptr,
               {{"triage", triage->triage_priority}, {"chief_complaint", *complaint}}});
    return action_ok({{"visit", std::move(visit)}, {"patientId", patient}});
}

Json get_cases(ActionContext& ctx, const Json&) {
    // Coalesce turns no rows into an empty array. Each visit carries its patient row under
    // 'patients', newest first, with id breaking ties.
    return action_ok(db::scalar_json(ctx.tx.exec(
        "SELECT coalesce(json_agg(to_jsonb(v) || jsonb_build_object('patients', to_jsonb(p)) "
        " ORDER BY v.created_at DESC, v.id DESC), '[]') "
        "FROM patient_visits v JOIN patients p ON p.id = v.patient_id "
        "WHERE v.organization_id = $1 AND v.visit_type = 'EMERGENCY' AND v.status = 'ACTIVE'",
        ctx.org_id())));
}

Json close_visit(ActionContext& ctx, const Json& a) {
    const auto visit_id = id_arg(a, "visitId");
    const std::string disposition = args::trimmed_text(a, "disposition", "Disposition", 32).value_or("");
    // The disposition is checked before the visit is looked up. It is compared exactly after
    // trimming, so "died" is refused, unlike triage.
    if (!is_desk_disposition(disposition))
        return action_fail(
            "Choose the outcome: DISCHARGED_HOME, REFERRED_OUT, LEFT_AGAINST_ADVICE or DIED. Admissions to the ward, "
            "critical care or theatre close the case themselves.");
    const auto notes = args::trimmed_text(a, "notes", "Notes", kMaxText);
    // A missing or malformed visit id gives an empty result and the same not-found message. FOR
    // UPDATE holds the row, so two desks closing at once cannot both pass the ACTIVE check.
    const auto r = visit_id && args::is_uuid(*visit_id)
                       ? ctx.tx.exec("SELECT status FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 "
                                     "AND visit_type = 'EMERGENCY' FOR UPDATE",
                                     *visit_id, ctx.org_id())
                       : db::Result{};
    if (r.empty()) return action_fail("Emergency case not found in your organization.");
    if (r[0].str(0) != "ACTIVE") return action_fail("This emergency case has already been closed.");
    // nullif stores a null disposed_by when the session has an empty user id.
    ctx.tx.exec(
        "UPDATE patient_visits SET status = 'DISCHARGED', discharged_at = now(), disposition = $2, "
        " disposition_notes = $3, disposed_by = nullif($4, '')::uuid WHERE id = $1::uuid",
        *visit_id, disposition, notes, ctx.user_id());
    ctx.audit({"PATIENT", "UPDATE", "emergency_visit", *visit_id, {{"status", "ACTIVE"}},
               {{"status", "DISCHARGED"}, {"disposition", disposition}}});
    return action_ok({{"visitId", *visit_id}, {"disposition", disposition}});
}
}  // namespace

void register_emergency_actions(ActionRegistry& r) {
    // {triagePriority: RED|YELLOW|GREEN, chiefComplaint, patientId?, unknownPatientName?, doctorId?}
    //   -> {visit, patientId}: without a patient, a temporary one with its temporary identifier
    r.add("registerEmergencyEncounterAction", {"emergency.create", "Unauthorized session.", "Emergency registration failed."},
          register_encounter);
    // {} -> [visit with `patients`]: the open emergency visits, newest first
    r.add("getEmergencyCasesAction", {"emergency.view", "Unauthorized", "Failed to load emergency cases"}, get_cases);
    // {visitId, disposition: DISCHARGED_HOME|REFERRED_OUT|LEFT_AGAINST_ADVICE|DIED, notes?} -> {visitId, disposition}
    r.add("closeEmergencyVisitAction", {"emergency.triage", "Unauthorized", "Failed to close the emergency case"},
          close_visit);
}

}  // namespace vhms::emergency
