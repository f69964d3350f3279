/*
 * Builds the IPD console's two lists from two read-only queries, both scoped to the caller's
 * organisation. The first gives active IPD visits with their patient, doctor and current unit
 * joined in. The second gives active beds with their ward. The SQL substitutes display fallbacks
 * for many missing values, so those columns reach the client as text rather than null.
 */
#include "modules/ipd/console_read.hpp"

#include "core/db/json_rows.hpp"

namespace vhms::ipd {
namespace {
// A stay's unit: its newest ACTIVE assignment (a cabin shows its number in the bed column).
constexpr const char* kInpatients =
    "SELECT v.id, coalesce(v.visit_number, 'IPD-V') AS visit_number, v.patient_id, "
    " coalesce(p.full_name, 'Unknown Patient') AS patient_name, coalesce(p.patient_code, 'P-PENDING') AS patient_code, "
    " p.phone, coalesce(p.gender, 'OTHER') AS gender, p.age, p.address, p.guardian_name, p.blood_group, "
    " u.bed_id, u.cabin_id, coalesce(u.unit_number, 'UNASSIGNED') AS bed_number, "
    " coalesce(u.ward_name, 'General IPD') AS ward_name, v.admitted_at, "
    " coalesce(d.full_name, 'Attending Consultant') AS doctor_name, "
    " coalesce(nullif(btrim(v.chief_complaint), ''), 'Acute Condition Requiring Inpatient Care') "
    "  AS provisional_diagnosis "
    "FROM patient_visits v "
    "LEFT JOIN patients p ON p.id = v.patient_id "
    "LEFT JOIN doctors d ON d.id = v.doctor_id "
    "LEFT JOIN LATERAL (SELECT a.bed_id, a.cabin_id, coalesce(b.bed_number, c.cabin_number) AS unit_number, "
    "   w.name AS ward_name FROM bed_assignments a LEFT JOIN beds b ON b.id = a.bed_id "
    "   LEFT JOIN cabins c ON c.id = a.cabin_id LEFT JOIN wards w ON w.id = b.ward_id "
    "   WHERE a.visit_id = v.id AND a.status = 'ACTIVE' ORDER BY a.assigned_at DESC LIMIT 1) u ON true "
    "WHERE v.organization_id = $1 AND v.visit_type = 'IPD' AND v.status = 'ACTIVE' "
    "ORDER BY v.admitted_at DESC, v.id LIMIT 1000";

// Every active bed appears whatever its status, vacant or occupied; the status column carries the
// state, and a bed without a ward shows 'General Ward'.
constexpr const char* kBeds =
    "SELECT b.id, b.bed_number, b.status, b.ward_id, coalesce(w.name, 'General Ward') AS ward_name "
    "FROM beds b LEFT JOIN wards w ON w.id = b.ward_id WHERE b.organization_id = $1 AND b.is_active "
    "ORDER BY b.bed_number";
}  // namespace

// The inpatient list is capped at 1000 visits, newest admission first with id as tie-break. A
// cabin stay has no ward join, so it shows 'General IPD'.
Json ipd_console(ActionContext& ctx) {
    return {{"inpatients", db::rows_json(ctx.tx.exec(kInpatients, ctx.org_id()))},
            {"beds", db::rows_json(ctx.tx.exec(kBeds, ctx.org_id()))}};
}

}  // namespace vhms::ipd
