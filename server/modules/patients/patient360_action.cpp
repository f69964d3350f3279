/*
 * Builds two read-only patient views from one patient id, both scoped to the session's
 * organisation. Each first loads the patient and answers "Patient record not found." when the id
 * is absent or does not resolve. get_patient_360 gathers full history lists into a ClinicalRecord
 * and builds a timeline from it. get_patient_intake_dossier takes only the latest row of a few
 * tables for the registration desk. Both let registered module sections add their own keys to the
 * answer before the patient is put in last.
 */
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/patients/patient_actions.hpp"
#include "modules/patients/patient_store.hpp"
#include "modules/patients/patient_timeline.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::patients {
namespace {
// "patientId" wins when both keys are present; "id" is read only when "patientId" is missing.
std::optional<std::string> patient_argument(const Json& a) {
    auto id = args::text(a, "patientId");
    return id ? id : args::text(a, "id");
}
}  // namespace

Json get_patient_360(ActionContext& ctx, const Json& a) {
    const auto id = patient_argument(a);
    auto patient = id ? load_patient(ctx.tx, ctx.org_id(), *id) : std::nullopt;
    if (!patient) return action_fail("Patient record not found.");

    // Every query below binds the patient id as $1 and the organisation as $2, so rows of another
    // organisation never come back even for a known patient id.
    const auto rows = [&](const char* sql) { return db::rows_json(ctx.tx.exec(sql, *id, ctx.org_id())); };
    ClinicalRecord r;
    r.patient = *patient;
    // Only ACTIVE allergies and active alerts are returned, newest first; they go straight into
    // the answer and are not part of the ClinicalRecord.
    const Json allergies = rows(
        "SELECT * FROM patient_allergies WHERE patient_id = $1::uuid AND organization_id = $2 AND status = 'ACTIVE' "
        "ORDER BY created_at DESC");
    const Json alerts = rows(
        "SELECT * FROM clinical_alerts WHERE patient_id = $1::uuid AND organization_id = $2 AND is_active "
        "ORDER BY created_at DESC");
    r.visits = rows(
        "SELECT v.*, d.full_name AS doctor_name, dp.name AS department_name FROM patient_visits v "
        "LEFT JOIN doctors d ON d.id = v.doctor_id LEFT JOIN departments dp ON dp.id = v.department_id "
        "WHERE v.patient_id = $1::uuid AND v.organization_id = $2 ORDER BY v.admitted_at DESC");
    // Vitals have no patient column of their own and are reached through their visit, so a vital
    // sign appears only if its visit belongs to this patient and organisation.
    r.vitals = rows(
        "SELECT s.* FROM vital_signs s JOIN patient_visits v ON v.id = s.visit_id "
        "WHERE v.patient_id = $1::uuid AND v.organization_id = $2 ORDER BY s.recorded_at DESC");
    r.diagnoses = rows(
        "SELECT * FROM patient_diagnoses WHERE patient_id = $1::uuid AND organization_id = $2 "
        "ORDER BY recorded_at DESC");
    r.notes = rows(
        "SELECT * FROM clinical_notes WHERE patient_id = $1::uuid AND organization_id = $2 ORDER BY created_at DESC");
    // Transfers and documents are filled into the record but are not copied into the answer under
    // keys of their own.
    r.transfers = rows(
        "SELECT * FROM patient_transfers WHERE patient_id = $1::uuid AND organization_id = $2 "
        "ORDER BY transfer_time DESC");
    r.documents = rows(
        "SELECT * FROM patient_documents WHERE patient_id = $1::uuid AND organization_id = $2 "
        "ORDER BY created_at DESC");

    Json answer = {{"allergies", allergies}, {"alerts", alerts}};
    // Sections are added before the timeline is built, so any events they append to
    // r.module_events are already in r when the timeline reads it.
    add_registered_sections(PatientRecordView::patient_360, ctx, *id, answer, r.module_events);
    // The timeline must be built before the moves below, which leave r.patient, r.visits and the
    // other moved fields without their contents.
    answer["timeline"] = build_patient_timeline(r);
    answer["patient"] = std::move(r.patient);
    answer["visits"] = std::move(r.visits);
    answer["vitals"] = std::move(r.vitals);
    answer["diagnoses"] = std::move(r.diagnoses);
    answer["notes"] = std::move(r.notes);
    return action_ok(std::move(answer));
}

Json get_patient_intake_dossier(ActionContext& ctx, const Json& a) {
    const auto id = patient_argument(a);
    auto patient = id ? load_patient(ctx.tx, ctx.org_id(), *id) : std::nullopt;
    if (!patient) return action_fail("Patient record not found.");
    // Returns the first row of the query as JSON, or JSON null when the query finds nothing, so a
    // patient without an episode, OPD visit or vitals gets null for that key rather than an error.
    const auto first = [&](const char* sql) {
        const auto r = ctx.tx.exec(sql, *id, ctx.org_id());
        return r.empty() ? Json(nullptr) : db::row_json(r, 0);
    };

    const Json& p = *patient;
    // The registration serial falls back to the patient code when it is null, not a string or an
    // empty string.
    const auto serial = p.value("registration_serial", Json(nullptr));
    Json answer = {
        {"registrationDetails",
         {{"registeredAt", p.value("created_at", Json(nullptr))},
          {"registrationSerial", serial.is_string() && !serial.get<std::string>().empty() ? serial : p["patient_code"]},
          {"patientCode", p["patient_code"]}}},
        {"concession",
         first("SELECT episode_number, opened_at, referral_agent_id, admission_discount_amount, "
               " admission_discount_percentage, admission_discount_reason FROM patient_care_episodes "
               "WHERE patient_id = $1::uuid AND organization_id = $2 "
               "ORDER BY opened_at DESC, created_at DESC LIMIT 1")},
        {"latestOpdEncounter",
         first("SELECT v.id, v.visit_number, v.admitted_at, v.status, v.chief_complaint, v.discharged_at, "
               " d.full_name AS doctor_name, dp.name AS department_name FROM patient_visits v "
               "LEFT JOIN doctors d ON d.id = v.doctor_id LEFT JOIN departments dp ON dp.id = v.department_id "
               "WHERE v.patient_id = $1::uuid AND v.organization_id = $2 AND v.visit_type = 'OPD' "
               "ORDER BY v.admitted_at DESC LIMIT 1")},
        {"latestVitals",
         first("SELECT s.* FROM vital_signs s JOIN patient_visits v ON v.id = s.visit_id "
               "WHERE v.patient_id = $1::uuid AND v.organization_id = $2 ORDER BY s.recorded_at DESC LIMIT 1")},
        {"recentDiagnoses",
         db::rows_json(ctx.tx.exec("SELECT id, icd_code, diagnosis_name, diagnosis_type, recorded_at "
                                   "FROM patient_diagnoses WHERE patient_id = $1::uuid AND organization_id = $2 "
                                   "ORDER BY recorded_at DESC LIMIT 5",
                                   *id, ctx.org_id()))}};
    // The dossier view's sections may add events, but they are collected here and not returned.
    Json unused_events = Json::array();
    add_registered_sections(PatientRecordView::intake_dossier, ctx, *id, answer, unused_events);
    // The patient is moved in last, so a section cannot overwrite the "patient" key.
    answer["patient"] = std::move(*patient);
    return action_ok(std::move(answer));
}

}  // namespace vhms::patients
