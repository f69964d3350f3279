/*
 * Adds a "latestIpdAdmission" section to the patient's intake dossier. register_dossier_section
 * attaches the reader. latest_ipd_admission builds the whole section as one JSON object inside the
 * database, so the C++ side only passes the scalar through.
 */
#include "core/db/json_rows.hpp"
#include "modules/ipd/ipd_module.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::ipd {
namespace {
// The newest ward stay (critical-care stays have their own section) with the concession and
// partner of its episode and the stay's newest bed or cabin: read where they are kept.
Json latest_ipd_admission(ActionContext& ctx, const std::string& patient_id) {
    // IS DISTINCT FROM keeps visits whose admission_type is NULL. Money columns are cast to float8
    // so the JSON carries numbers. referral_agent is null when the episode has no agent.
    // bed_assignment takes the newest assignment of any status, so a discharged stay still shows
    // its last unit; for a cabin, bed_number and ward_name come out null.
    return db::scalar_json(ctx.tx.exec(
        "SELECT json_build_object('visit_id', v.id, 'visit_number', v.visit_number, 'admission_date', v.admitted_at, "
        " 'status', v.status, 'provisional_diagnosis', v.chief_complaint, 'discharged_at', v.discharged_at, "
        " 'doctor_name', d.full_name, 'department_name', dp.name, 'episode_number', e.episode_number, "
        " 'admission_discount_amount', e.admission_discount_amount::float8, "
        " 'admission_discount_percent', e.admission_discount_percentage::float8, "
        " 'admission_discount_reason', e.admission_discount_reason, "
        " 'referral_agent', CASE WHEN ra.id IS NOT NULL THEN "
        "   json_build_object('full_name', ra.full_name, 'agent_code', ra.agent_code) END, "
        " 'bed_assignment', (SELECT json_build_object('id', a.id, 'status', a.status, 'assigned_at', a.assigned_at, "
        "     'daily_charge', a.daily_charge::float8, 'bed_number', b.bed_number, 'ward_name', w.name, "
        "     'cabin_number', c.cabin_number) "
        "   FROM bed_assignments a LEFT JOIN beds b ON b.id = a.bed_id LEFT JOIN wards w ON w.id = b.ward_id "
        "   LEFT JOIN cabins c ON c.id = a.cabin_id WHERE a.visit_id = v.id "
        "   ORDER BY a.assigned_at DESC, a.id DESC LIMIT 1)) "
        "FROM patient_visits v LEFT JOIN patient_care_episodes e ON e.id = v.episode_id "
        "LEFT JOIN referral_agents ra ON ra.id = e.referral_agent_id "
        "LEFT JOIN doctors d ON d.id = v.doctor_id LEFT JOIN departments dp ON dp.id = v.department_id "
        "WHERE v.patient_id = $1::uuid AND v.organization_id = $2 AND v.visit_type = 'IPD' "
        " AND v.admission_type IS DISTINCT FROM 'CRITICAL_CARE' "
        "ORDER BY v.admitted_at DESC, v.created_at DESC LIMIT 1",
        patient_id, ctx.org_id()));
}
}  // namespace

void register_dossier_section() {
    // The reader runs with the request's context and the patient id, as latest_ipd_admission
    // expects.
    patients::add_patient_record_section(patients::PatientRecordView::intake_dossier,
                                         {"latestIpdAdmission", "", latest_ipd_admission, nullptr});
}

}  // namespace vhms::ipd
