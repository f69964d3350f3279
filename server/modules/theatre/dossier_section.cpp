/*
 * Adds the patient's most recent theatre booking to the intake dossier under the key
 * latestOtBooking. The query reaches bookings through the patient's visits, limited to the
 * caller's organization. It returns one JSON object with the booking, its room and its lead
 * surgeon.
 */
#include "core/db/json_rows.hpp"
#include "modules/patients/record_sections.hpp"
#include "modules/theatre/theatre_module.hpp"

namespace vhms::theatre {
namespace {
Json latest_booking(ActionContext& ctx, const std::string& patient_id) {
    // Inner joins mean a booking appears only when its visit, room and surgeon rows all exist. The
    // newest created_at wins, and among equal ones the later scheduled start.
    return db::scalar_json(ctx.tx.exec(
        "SELECT json_build_object('id', b.id, 'procedure_name', b.procedure_name, "
        " 'scheduled_start', b.scheduled_start, 'scheduled_end', b.scheduled_end, 'status', b.status, "
        " 'anesthesia_type', b.anesthesia_type, 'ot_charge', b.ot_charge::float8, 'room_name', r.room_name, "
        " 'room_number', r.room_number, 'surgeon_name', d.full_name) "
        "FROM ot_bookings b JOIN patient_visits v ON v.id = b.visit_id JOIN ot_rooms r ON r.id = b.ot_room_id "
        "JOIN doctors d ON d.id = b.lead_surgeon_id "
        "WHERE v.patient_id = $1::uuid AND b.organization_id = $2 "
        "ORDER BY b.created_at DESC, b.scheduled_start DESC LIMIT 1",
        patient_id, ctx.org_id()));
}
}  // namespace

void register_dossier_section() {
    patients::add_patient_record_section(patients::PatientRecordView::intake_dossier,
                                         {"latestOtBooking", "", latest_booking, nullptr});
}

}  // namespace vhms::theatre
