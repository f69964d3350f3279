#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/patients/patient_actions.hpp"
#include "modules/patients/patient_store.hpp"
#include "modules/patients/patient_timeline.hpp"

namespace vhms::patients {

Json get_patient_360(ActionContext& ctx, const Json& a) {
    auto id = args::text(a, "patientId");
    if (!id) id = args::text(a, "id");
    auto patient = id ? load_patient(ctx.tx, ctx.org_id(), *id) : std::nullopt;
    if (!patient) return action_fail("Patient record not found.");

    const auto rows = [&](const char* sql) { return db::rows_json(ctx.tx.exec(sql, *id, ctx.org_id())); };
    ClinicalRecord r;
    r.patient = *patient;
    const Json allergies = rows(
        "SELECT * FROM patient_allergies WHERE patient_id = $1::uuid AND organization_id = $2 AND status = 'ACTIVE' "
        "ORDER BY created_at DESC");
    const Json alerts = rows(
        "SELECT * FROM clinical_alerts WHERE patient_id = $1::uuid AND organization_id = $2 AND is_active "
        "ORDER BY created_at DESC");
    r.visits = rows(
        "SELECT * FROM patient_visits WHERE patient_id = $1::uuid AND organization_id = $2 ORDER BY admitted_at DESC");
    r.vitals = rows(
        "SELECT s.* FROM vital_signs s JOIN patient_visits v ON v.id = s.visit_id "
        "WHERE v.patient_id = $1::uuid AND v.organization_id = $2 ORDER BY s.recorded_at DESC");
    r.diagnoses = rows(
        "SELECT * FROM patient_diagnoses WHERE patient_id = $1::uuid AND organization_id = $2 "
        "ORDER BY recorded_at DESC");
    r.notes = rows(
        "SELECT * FROM clinical_notes WHERE patient_id = $1::uuid AND organization_id = $2 ORDER BY created_at DESC");
    r.transfers = rows(
        "SELECT * FROM patient_transfers WHERE patient_id = $1::uuid AND organization_id = $2 "
        "ORDER BY transfer_time DESC");
    r.documents = rows(
        "SELECT * FROM patient_documents WHERE patient_id = $1::uuid AND organization_id = $2 "
        "ORDER BY created_at DESC");

    Json timeline = build_patient_timeline(r);
    return action_ok({{"patient", std::move(r.patient)},
                      {"allergies", allergies},
                      {"alerts", alerts},
                      {"visits", std::move(r.visits)},
                      {"vitals", std::move(r.vitals)},
                      {"diagnoses", std::move(r.diagnoses)},
                      {"notes", std::move(r.notes)},
                      {"timeline", std::move(timeline)}});
}

}  // namespace vhms::patients
