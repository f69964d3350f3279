/*
 * Adds a "latestCriticalCare" section to the patient intake dossier. One query fills it with the
 * patient's newest critical-care admission in the caller's organisation, as a JSON object.
 */
#include "core/db/json_rows.hpp"
#include "modules/critical_care/critical_care_module.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::critical_care {
namespace {
// created_at breaks ties on admission_time. The left joins keep an admission with no visit or
// doctor, giving doctor_name null. The float8 cast makes daily_charge a JSON number.
Json latest_admission(ActionContext& ctx, const std::string& patient_id) {
    return db::scalar_json(ctx.tx.exec(
        "SELECT json_build_object('id', a.id, 'unit_name', u.unit_name, 'unit_type', u.unit_type, "
        " 'bed_number', a.bed_number, 'doctor_name', d.full_name, 'initial_diagnosis', a.initial_diagnosis, "
        " 'ventilator_required', a.ventilator_required, 'status', a.status, 'admission_time', a.admission_time, "
        " 'daily_charge', a.daily_charge::float8) "
        "FROM critical_care_admissions a JOIN critical_care_units u ON u.id = a.unit_id "
        "LEFT JOIN patient_visits v ON v.id = a.visit_id LEFT JOIN doctors d ON d.id = v.doctor_id "
        "WHERE a.patient_id = $1::uuid AND a.organization_id = $2 "
        "ORDER BY a.admission_time DESC, a.created_at DESC LIMIT 1",
        patient_id, ctx.org_id()));
}
}  // namespace

void register_dossier_section() {
    patients::add_patient_record_section(patients::PatientRecordView::intake_dossier,
                                         {"latestCriticalCare", "", latest_admission, nullptr});
}

}  // namespace vhms::critical_care
