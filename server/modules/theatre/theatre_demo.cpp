/*
 * Seeds demo data for the hospital's organization: an ot_staff role granted ot.manage, two
 * theatres, up to two bookings for tomorrow and two daycare admissions. The role and permission go
 * through the owner connection directly. The rooms, bookings and daycare rows share one
 * transaction that is committed at the end. Each step skips what already exists, so a rerun
 * changes nothing already in place.
 */
#include "core/hospital_profile.hpp"
#include "modules/theatre/theatre_module.hpp"

namespace vhms::theatre {
namespace {
// Tomorrow in Dhaka at the given hour, as the booking's instant.
constexpr const char* kTomorrowAt =
    "(date_trunc('day', now() AT TIME ZONE 'Asia/Dhaka') + interval '1 day' + make_interval(hours => $3)) "
    "AT TIME ZONE 'Asia/Dhaka'";

// Any existing room for the organization ends the seeding here, so rooms and bookings are created
// only once.
void seed_rooms_and_bookings(db::Transaction& tx, const std::string& org) {
    if (!tx.exec("SELECT 1 FROM ot_rooms WHERE organization_id = $1 LIMIT 1", org).empty()) return;
    tx.exec(
        "INSERT INTO ot_rooms (organization_id, room_number, room_name, is_major_ot) VALUES "
        "($1, 'OT-1', 'Main Laparoscopy Theatre', true), ($1, 'OT-2', 'Minor Procedure Theatre', false)",
        org);
    // The demo's admitted cabin patient goes to theatre tomorrow morning, the ward patient after.
    const struct {
        const char* room;
        const char* procedure;
        int hour;
    } bookings[] = {{"OT-1", "Laparoscopic Cholecystectomy", 9}, {"OT-2", "Wound Debridement", 14}};
    // Takes up to two active IPD visits in visit-number order. The first gets OT-1 at 9 and the
    // second OT-2 at 14, matching the two entries of bookings, so the index below stays in range.
    const auto visits = tx.exec(
        "SELECT v.id FROM patient_visits v WHERE v.organization_id = $1 AND v.status = 'ACTIVE' AND v.visit_type = 'IPD' "
        "ORDER BY v.visit_number LIMIT 2",
        org);
    const auto surgeon = tx.exec("SELECT id FROM doctors WHERE organization_id = $1 AND is_active ORDER BY full_name LIMIT 1", org);
    // Without an active doctor the rooms stay but no bookings are made.
    if (surgeon.empty()) return;
    // kTomorrowAt takes today's date in Dhaka, adds one day and $3 hours, and turns that local
    // time back into an instant. The end is that start plus 2 h 30, so the OT-1 booking runs from
    // 09:00 to 11:30 Dhaka time tomorrow. The room id is found by its room number within the
    // organization.
    for (int i = 0; i < visits.size(); ++i)
        tx.exec(std::string("INSERT INTO ot_bookings (organization_id, visit_id, ot_room_id, procedure_name, "
                            " lead_surgeon_id, scheduled_start, scheduled_end) "
                            "SELECT $1, $2::uuid, r.id, $4, $5::uuid, ") +
                    kTomorrowAt + ", " + kTomorrowAt + " + interval '2 hours 30 minutes' "
                    "FROM ot_rooms r WHERE r.organization_id = $1 AND r.room_number = $6",
                db::Params(org, visits[i].str(0), bookings[i].hour, bookings[i].procedure, surgeon[0].str(0),
                           bookings[i].room));
}

void seed_daycare(db::Transaction& tx, const std::string& org) {
    // The EXISTS test skips admissions whose patient row is absent, and ON CONFLICT DO NOTHING
    // skips rows that clash with ones already stored.
    tx.exec(
        "INSERT INTO daycare_admissions (organization_id, admission_number, patient_id, procedure_name, status) "
        "SELECT $1, d.number, d.patient::uuid, d.procedure, d.status FROM (VALUES "
        " ('DC-0001', 'd0000000-0000-4000-8000-000000000003', 'Iron sucrose infusion', 'ADMITTED'), "
        " ('DC-0002', 'd0000000-0000-4000-8000-000000000001', 'Cystoscopy under sedation', 'DISCHARGED')) "
        " AS d (number, patient, procedure, status) "
        "WHERE EXISTS (SELECT 1 FROM patients p WHERE p.id = d.patient::uuid) ON CONFLICT DO NOTHING",
        org);
}
}  // namespace

void seed_theatre_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    // Theatre staff book and follow surgeries out of the box; the role editor can take it back.
    owner.exec("INSERT INTO roles (name, description) VALUES ('ot_staff', 'Operating theatre bookings & surgical roster') "
               "ON CONFLICT (name) DO NOTHING");
    // ON CONFLICT keeps the grant from being duplicated on a rerun.
    owner.exec("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
               "SELECT $1, id, 'ot.manage' FROM roles WHERE name = 'ot_staff' ON CONFLICT DO NOTHING",
               db::Params(org));
    db::Transaction tx(owner, org);
    seed_rooms_and_bookings(tx, org);
    seed_daycare(tx, org);
    tx.commit();
}

}  // namespace vhms::theatre
