/*
 * Two intake actions: one runs the unified patient intake and shapes its outcome into a reply, the
 * other gathers the option lists the intake form offers. create_unified_patient_intake parses the
 * arguments and hands them to create_patient_intake_atomic. It turns database and action errors
 * into user-facing text and passes a refusal back with any duplicate warning. It then reloads the
 * stored patient in the same transaction and returns it with the ids of the encounters the intake
 * opened. get_intake_dropdown_options builds seven lists, each from one organisation-scoped read
 * that falls back to built-in entries.
 */
#include "core/db/json_rows.hpp"
#include "core/log.hpp"
#include "modules/critical_care/care_rules.hpp"
#include "modules/patients/intake_errors.hpp"
#include "modules/patients/patient_actions.hpp"
#include "modules/patients/patient_intake.hpp"
#include "modules/patients/patient_store.hpp"
#include "modules/patients/savepoint.hpp"

namespace vhms::patients {
namespace {
// Optional ids become JSON null rather than being left out of the reply.
Json id_or_null(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// One option list: the organisation's rows, else (read failed or nothing there) the built-in
// entries, whose placeholder ids the intake refuses.
Json option_list(ActionContext& ctx, const std::string& sql, Json built_in,
                 const std::function<void(Json&)>& shape = {}) {
    // rows starts empty and stays empty when the read fails, so a failed read and an empty table
    // both give the built-in list.
    Json rows = Json::array();
    tolerate_failure(ctx.tx, "Failed to load intake options:", [&] {
        rows = db::rows_json(ctx.tx.exec(sql, ctx.org_id()));
    });
    if (rows.empty()) return built_in;
    // Shaping is applied only to database rows; built-in entries are returned as written.
    if (shape)
        for (auto& row : rows) shape(row);
    return rows;
}

void default_number(Json& row, const char* field, double fallback) {
    // Replaces a missing or non-numeric value, such as a null daily_rate, with the fallback; an
    // existing number is kept.
    if (!row[field].is_number()) row[field] = fallback;
}

}  // namespace

Json create_unified_patient_intake(ActionContext& ctx, const Json& args) {
    const IntakeInput input = parse_intake_input(args);
    IntakeOutcome out;
    try {
        out = create_patient_intake_atomic(ctx, input);
    } catch (const db::DbError& e) {
        // Retryable and timeout errors are rethrown. Other database errors are logged, and a
        // duplicate-NID violation is mapped to the "DUPLICATE_NID" code before the text lookup.
        if (db::is_retryable(e) || db::is_timeout(e)) throw;
        log::error("[createUnifiedPatientIntakeAction] intake failed", {{"error", e.what()}});
        return action_fail(intake_error_text(is_duplicate_nid_violation(e) ? "DUPLICATE_NID" : e.what()));
    } catch (const ActionError& e) {
        return action_fail(intake_error_text(e.what()));
    }
    // A refusal is returned as a failure, with the duplicate warning attached only when one was
    // produced.
    if (out.refusal) {
        Json r = action_fail(*out.refusal);
        if (!out.duplicate_warning.is_null()) r["duplicateWarning"] = out.duplicate_warning;
        return r;
    }
    // Guards an outcome that neither refused nor produced a patient id.
    if (out.patient_id.empty()) return action_fail("Unified patient intake did not complete.");
    auto patient = load_patient(ctx.tx, ctx.org_id(), out.patient_id);
    if (!patient) return action_fail("Transaction completed but the patient record could not be reloaded.");
    return action_ok({{"patient", std::move(*patient)},
                      {"episodeId", out.episode_id},
                      {"episodeNumber", out.episode_number},
                      {"opdVisitId", id_or_null(out.opd_visit_id)},
                      {"opdVisitNumber", id_or_null(out.opd_visit_number)},
                      {"ipdVisitId", id_or_null(out.ipd_visit_id)},
                      {"ipdAssignmentId", id_or_null(out.ipd_assignment_id)},
                      {"criticalCareAdmissionId", id_or_null(out.critical_care_admission_id)},
                      {"criticalCareVisitId", id_or_null(out.critical_care_visit_id)},
                      {"otBookingId", id_or_null(out.ot_booking_id)},
                      {"encounterAt", format_iso_utc(out.encounter_at)}});
}

Json get_intake_dropdown_options(ActionContext& ctx, const Json&) {
    Json data;
    data["departments"] = option_list(
        ctx,
        "SELECT id, name FROM departments WHERE organization_id = $1 AND is_active ORDER BY name",
        Json::array({{{"id", "builtin-dept-1"}, {"name", "General Medicine"}},
                     {{"id", "builtin-dept-2"}, {"name", "Cardiology"}},
                     {{"id", "builtin-dept-3"}, {"name", "General Surgery"}},
                     {{"id", "builtin-dept-4"}, {"name", "Orthopedics"}},
                     {{"id", "builtin-dept-5"}, {"name", "Pediatrics"}},
                     {{"id", "builtin-dept-6"}, {"name", "Gynecology & Obstetrics"}}}));
    data["doctors"] = option_list(
        ctx,
        "SELECT id, full_name, opd_fee, specialization FROM doctors WHERE organization_id = $1 AND is_active "
        "ORDER BY full_name",
        Json::array({{{"id", "builtin-doc-1"}, {"full_name", "Dr. On-Duty Specialist"}, {"opd_fee", 500},
                      {"specialization", "General Medicine"}},
                     {{"id", "builtin-doc-2"}, {"full_name", "Dr. Consultant Physician"}, {"opd_fee", 800},
                      {"specialization", "Internal Medicine"}}}));
    data["beds"] = option_list(
        ctx,
        "SELECT id, bed_number, status, daily_rate, critical_care_unit_id FROM beds "
        "WHERE organization_id = $1 AND is_active ORDER BY bed_number",
        Json::array({{{"id", "builtin-bed-icu-01"}, {"bed_number", "ICU-01"}, {"status", "VACANT"},
                      {"daily_rate", 5000}, {"ward_name", "ICU Ward"}},
                     {{"id", "builtin-bed-icu-02"}, {"bed_number", "ICU-02"}, {"status", "VACANT"},
                      {"daily_rate", 5000}, {"ward_name", "ICU Ward"}},
                     {{"id", "builtin-bed-ccu-01"}, {"bed_number", "CCU-01"}, {"status", "VACANT"},
                      {"daily_rate", 4500}, {"ward_name", "CCU Ward"}},
                     {{"id", "builtin-bed-101"}, {"bed_number", "BED-101"}, {"status", "VACANT"},
                      {"daily_rate", 1200}, {"ward_name", "General Male Ward"}},
                     {{"id", "builtin-bed-102"}, {"bed_number", "BED-102"}, {"status", "VACANT"},
                      {"daily_rate", 1200}, {"ward_name", "General Female Ward"}}}),
        [](Json& row) {
            default_number(row, "daily_rate", 1000);
            // ward_name is always derived from the bed number for database rows, since the query
            // does not select it.
            row["ward_name"] = critical_care::intake_ward_label(row.value("bed_number", ""));
        });
    data["cabins"] = option_list(
        ctx,
        "SELECT id, cabin_number, status, daily_rate, cabin_type FROM cabins WHERE organization_id = $1 "
        "ORDER BY cabin_number",
        Json::array({{{"id", "builtin-cabin-vip-01"}, {"cabin_number", "CABIN-VIP-01"}, {"status", "VACANT"},
                      {"daily_rate", 3500}, {"cabin_type", "VIP"}},
                     {{"id", "builtin-cabin-201"}, {"cabin_number", "CABIN-201"}, {"status", "VACANT"},
                      {"daily_rate", 2200}, {"cabin_type", "DELUXE"}}}),
        [](Json& row) { default_number(row, "daily_rate", 2500); });
    data["units"] = option_list(
        ctx,
        "SELECT id, unit_name, unit_type, daily_charge FROM critical_care_units WHERE organization_id = $1 "
        "AND is_active ORDER BY unit_name",
        Json::array({{{"id", "builtin-unit-icu"}, {"unit_name", "Intensive Care Unit (ICU)"}, {"unit_type", "ICU"},
                      {"daily_charge", 5000}},
                     {{"id", "builtin-unit-ccu"}, {"unit_name", "Coronary Care Unit (CCU)"}, {"unit_type", "CCU"},
                      {"daily_charge", 4500}},
                     {{"id", "builtin-unit-hdu"}, {"unit_name", "High Dependency Unit (HDU)"}, {"unit_type", "HDU"},
                      {"daily_charge", 3500}}}),
        [](Json& row) { default_number(row, "daily_charge", 5000); });
    data["otRooms"] = option_list(
        ctx,
        "SELECT id, room_number, room_name FROM ot_rooms WHERE organization_id = $1 ORDER BY room_number",
        Json::array({{{"id", "builtin-ot-1"}, {"room_number", "OT-1"}, {"room_name", "Main Surgical Suite"}},
                     {{"id", "builtin-ot-2"}, {"room_number", "OT-2"}, {"room_name", "Minor Operation Theatre"}}}));
    data["referralAgents"] = option_list(
        ctx,
        "SELECT id, agent_code, full_name FROM referral_agents WHERE organization_id = $1 AND is_active "
        "ORDER BY full_name",
        Json::array());
    return action_ok(std::move(data));
}

}  // namespace vhms::patients
