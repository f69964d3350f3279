#include "core/db/json_rows.hpp"
#include "modules/ipd/ipd_actions.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::ipd {
namespace {
// Each stay with its newest unit (released or not) and its newest discharge summary. Admission
// and discharge events are the registry's own, so this section adds none to the timeline.
constexpr const char* kStays =
    "SELECT v.id, v.visit_number, v.status, v.admitted_at, v.discharged_at, "
    " v.chief_complaint AS provisional_diagnosis, coalesce(d.full_name, '') AS doctor_name, "
    " u.unit_number, u.ward_name, s.discharge_type, s.final_diagnosis, s.consultant_name "
    "FROM patient_visits v "
    "LEFT JOIN doctors d ON d.id = v.doctor_id "
    "LEFT JOIN LATERAL (SELECT coalesce(b.bed_number, c.cabin_number) AS unit_number, w.name AS ward_name "
    "   FROM bed_assignments a LEFT JOIN beds b ON b.id = a.bed_id LEFT JOIN cabins c ON c.id = a.cabin_id "
    "   LEFT JOIN wards w ON w.id = b.ward_id WHERE a.visit_id = v.id AND a.organization_id = $1 "
    "   ORDER BY a.assigned_at DESC LIMIT 1) u ON true "
    "LEFT JOIN LATERAL (SELECT discharge_type, final_diagnosis, consultant_name FROM discharge_summaries "
    "   WHERE visit_id = v.id AND organization_id = $1 ORDER BY created_at DESC LIMIT 1) s ON true "
    "WHERE v.organization_id = $1 AND v.patient_id = $2::uuid AND v.visit_type = 'IPD' "
    "ORDER BY v.admitted_at DESC, v.id LIMIT 100";

Json patient_stays(ActionContext& ctx, const std::string& patient_id) {
    return db::rows_json(ctx.tx.exec(kStays, ctx.org_id(), patient_id));
}
}  // namespace

void register_stay_patient_section() {
    patients::add_patient_record_section(patients::PatientRecordView::patient_360,
                                         {"inpatientStays", "ipd.view", patient_stays, nullptr});
}

}  // namespace vhms::ipd
