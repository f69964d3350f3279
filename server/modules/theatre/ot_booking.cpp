/*
 * Validates and writes one theatre booking inside the caller's transaction. Field checks run first
 * without touching the database. Then each referenced row is looked up within the caller's
 * organization, and the room's time window is checked for clashes. Only then are the row and its
 * audit entry written; every refusal throws ActionError through refuse.
 */
#include "modules/theatre/ot_booking.hpp"

#include "core/args.hpp"
#include "modules/theatre/booking_rules.hpp"

namespace vhms::theatre {
namespace {
[[noreturn]] void refuse(const char* text) { throw ActionError(text); }

// The UUID test short-circuits, so a malformed id is refused without running the query and never
// reaches the ::uuid cast. Returns true only when the row exists in the caller's organization.
bool org_row(ActionContext& ctx, const char* sql, const std::string& id) {
    return args::is_uuid(id) && !ctx.tx.exec(sql, id, ctx.org_id()).empty();
}

void check_fields(const BookingRequest& in) {
    if (!in.procedure_name) refuse("Procedure name is required");
    // Equal times are refused too: a start and an end both at 09:00 fail the <= test.
    if (!in.start || !in.end || *in.end <= *in.start) refuse("Scheduled end time must be after scheduled start time");
    if (!in.room_id) refuse("OT Room is required");
    if (!in.surgeon_id) refuse("Lead Surgeon is required");
    if (!in.visit_id || *in.visit_id == "00000000-0000-0000-0000-000000000000")
        refuse("A valid patient visit is required");
    if (!is_anesthesia_type(in.anesthesia_type))
        refuse("Invalid anesthesia type: choose GENERAL, SPINAL, EPIDURAL, LOCAL or SEDATION.");
}
}  // namespace

std::string book_ot_slot(ActionContext& ctx, const BookingRequest& in) {
    check_fields(in);
    const std::string &room = *in.room_id, &surgeon = *in.surgeon_id, &visit = *in.visit_id;
    // FOR UPDATE locks the room row until the transaction ends, so two bookings for the same room
    // take turns through the overlap check below.
    if (!org_row(ctx, "SELECT 1 FROM ot_rooms WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE", room))
        refuse("OT Room not found in this organization");
    if (!org_row(ctx, "SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2", surgeon))
        refuse("Lead Surgeon not found in this organization");
    // An anesthetist is optional; only an id that is given is checked.
    if (in.anesthetist_id &&
        !org_row(ctx, "SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2", *in.anesthetist_id))
        refuse("Anesthetist not found in this organization");
    if (!org_row(ctx, "SELECT 1 FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 AND status = 'ACTIVE'",
                 visit))
        refuse("Patient visit not found in this organization");
    const std::string start = format_instant(*in.start), end = format_instant(*in.end);
    // The overlap test is half-open: an existing booking clashes when it starts before the new end
    // and ends after the new start. So a booking ending at 11:30 does not clash with one starting
    // at 11:30, and only SCHEDULED and IN_SURGERY bookings block the room.
    if (!ctx.tx
             .exec("SELECT 1 FROM ot_bookings WHERE ot_room_id = $1::uuid AND status IN ('SCHEDULED', 'IN_SURGERY') "
                   "AND scheduled_start < $3::timestamptz AND scheduled_end > $2::timestamptz LIMIT 1",
                   room, start, end)
             .empty())
        refuse("OT Room is already booked for the selected time window");
    // An unset charge becomes 5000 through coalesce, and an empty user id is stored as a null
    // created_by through nullif.
    const std::string id =
        ctx.tx
            .exec("INSERT INTO ot_bookings (organization_id, visit_id, ot_room_id, procedure_name, lead_surgeon_id, "
                  " anesthetist_id, anesthesia_type, scheduled_start, scheduled_end, ot_charge, created_by) "
                  "VALUES ($1, $2::uuid, $3::uuid, $4, $5::uuid, $6::uuid, $7, $8::timestamptz, $9::timestamptz, "
                  " coalesce($10::numeric, 5000), nullif($11, '')::uuid) RETURNING id",
                  ctx.org_id(), visit, room, *in.procedure_name, surgeon, in.anesthetist_id, in.anesthesia_type,
                  start, end, in.charge, ctx.user_id())[0]
            .str(0);
    ctx.audit({"IPD", "CREATE", "ot_booking", id, nullptr,
               {{"procedureName", *in.procedure_name},
                {"otRoomId", room},
                {"leadSurgeonId", surgeon},
                {"scheduledStart", start}}});
    return id;
}

}  // namespace vhms::theatre
