#include <chrono>

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/text.hpp"
#include "modules/theatre/booking_rules.hpp"
#include "modules/theatre/theatre_module.hpp"

namespace vhms::theatre {
namespace {
constexpr std::size_t kMaxId = 64, kMaxText = 300;

std::optional<std::string> id_arg(const Json& a, std::string_view name) {
    return args::trimmed_text(a, name, name, kMaxId);
}

bool org_row(ActionContext& ctx, const char* sql, const std::optional<std::string>& id) {
    return id && args::is_uuid(*id) && !ctx.tx.exec(sql, *id, ctx.org_id()).empty();
}

Json list_rooms(ActionContext& ctx, const Json&) {
    return action_ok({{"rooms", db::rows_json(ctx.tx.exec(
                                    "SELECT id, room_number, room_name, is_major_ot, status FROM ot_rooms "
                                    "WHERE organization_id = $1 ORDER BY room_number",
                                    ctx.org_id()))}});
}

Json list_bookings(ActionContext& ctx, const Json&) {
    return action_ok({{"bookings", db::scalar_json(ctx.tx.exec(
        "SELECT coalesce(json_agg(to_jsonb(b) || jsonb_build_object("
        "  'ot_room', jsonb_build_object('id', r.id, 'room_number', r.room_number, 'room_name', r.room_name), "
        "  'lead_surgeon', jsonb_build_object('id', d.id, 'full_name', d.full_name, 'specialization', d.specialization), "
        "  'patient', jsonb_build_object('id', p.id, 'patient_code', p.patient_code, 'full_name', p.full_name, "
        "    'phone', p.phone)) ORDER BY b.scheduled_start DESC, b.id), '[]') "
        "FROM ot_bookings b JOIN ot_rooms r ON r.id = b.ot_room_id JOIN doctors d ON d.id = b.lead_surgeon_id "
        "JOIN patient_visits v ON v.id = b.visit_id JOIN patients p ON p.id = v.patient_id "
        "WHERE b.organization_id = $1",
        ctx.org_id()))}});
}

Json list_active_visits(ActionContext& ctx, const Json&) {
    return action_ok({{"visits", db::scalar_json(ctx.tx.exec(
        "SELECT coalesce(json_agg(json_build_object('id', v.id, 'visit_number', v.visit_number, "
        " 'patient_id', v.patient_id, 'visit_type', v.visit_type, 'patient', json_build_object('id', p.id, "
        " 'patient_code', p.patient_code, 'full_name', p.full_name)) ORDER BY v.created_at DESC, v.id), '[]') "
        "FROM patient_visits v JOIN patients p ON p.id = v.patient_id "
        "WHERE v.organization_id = $1 AND v.status = 'ACTIVE'",
        ctx.org_id()))}});
}

std::optional<std::chrono::sys_seconds> instant(const Json& a, std::string_view name) {
    const auto text = args::trimmed_text(a, name, name, 40);
    if (!text) return std::nullopt;
    const auto t = parse_instant(*text);
    if (!t) throw ActionError(std::string(name) + " must be a date and time such as 2026-01-05T03:00:00Z.");
    return t;
}

std::string iso(std::chrono::sys_seconds t) { return format_instant(t); }

// The checks in the order the desk reads them, then the slot, under the room's lock.
Json book(ActionContext& ctx, const Json& a) {
    const auto procedure = args::trimmed_text(a, "procedureName", "Procedure name", kMaxText);
    if (!procedure) return action_fail("Procedure name is required");
    const auto start = instant(a, "scheduledStart"), end = instant(a, "scheduledEnd");
    if (!start || !end || *end <= *start) return action_fail("Scheduled end time must be after scheduled start time");
    const auto room = id_arg(a, "otRoomId");
    if (!room) return action_fail("OT Room is required");
    const auto surgeon = id_arg(a, "leadSurgeonId");
    if (!surgeon) return action_fail("Lead Surgeon is required");
    const auto visit = id_arg(a, "visitId");
    if (!visit || *visit == "00000000-0000-0000-0000-000000000000") return action_fail("A valid patient visit is required");
    const std::string anesthesia =
        text::ascii_upper(args::trimmed_text(a, "anesthesiaType", "Anesthesia type", 16).value_or("GENERAL"));
    if (!is_anesthesia_type(anesthesia))
        return action_fail("Invalid anesthesia type: choose GENERAL, SPINAL, EPIDURAL, LOCAL or SEDATION.");
    const auto anesthetist = id_arg(a, "anesthetistId");
    const auto charge = args::amount(a, "otCharge");

    if (!org_row(ctx, "SELECT 1 FROM ot_rooms WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE", room))
        return action_fail("OT Room not found in this organization");
    if (!org_row(ctx, "SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2", surgeon))
        return action_fail("Lead Surgeon not found in this organization");
    if (anesthetist && !org_row(ctx, "SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2", anesthetist))
        return action_fail("Anesthetist not found in this organization");
    if (!org_row(ctx, "SELECT 1 FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 AND status = 'ACTIVE'",
                 visit))
        return action_fail("Patient visit not found in this organization");
    constexpr const char* kTaken = "OT Room is already booked for the selected time window";
    if (!ctx.tx
             .exec("SELECT 1 FROM ot_bookings WHERE ot_room_id = $1::uuid AND status IN ('SCHEDULED', 'IN_SURGERY') "
                   "AND scheduled_start < $3::timestamptz AND scheduled_end > $2::timestamptz LIMIT 1",
                   *room, iso(*start), iso(*end))
             .empty())
        return action_fail(kTaken);
    const std::string id =
        ctx.tx
            .exec("INSERT INTO ot_bookings (organization_id, visit_id, ot_room_id, procedure_name, lead_surgeon_id, "
                  " anesthetist_id, anesthesia_type, scheduled_start, scheduled_end, ot_charge, created_by) "
                  "VALUES ($1, $2::uuid, $3::uuid, $4, $5::uuid, $6::uuid, $7, $8::timestamptz, $9::timestamptz, "
                  " coalesce($10::numeric, 5000), nullif($11, '')::uuid) RETURNING id",
                  ctx.org_id(), *visit, *room, *procedure, *surgeon, anesthetist, anesthesia, iso(*start), iso(*end),
                  charge, ctx.user_id())[0]
            .str(0);
    ctx.audit({"IPD", "CREATE", "ot_booking", id, nullptr,
               {{"procedureName", *procedure},
                {"otRoomId", *room},
                {"leadSurgeonId", *surgeon},
                {"scheduledStart", iso(*start)}}});
    return action_ok({{"bookingId", id}});
}

Json change_status(ActionContext& ctx, const Json& a) {
    const auto booking = id_arg(a, "bookingId");
    const std::string to = text::ascii_upper(args::trimmed_text(a, "status", "Status", 16).value_or(""));
    const auto r = booking && args::is_uuid(*booking)
                       ? ctx.tx.exec("SELECT b.status, b.ot_room_id FROM ot_bookings b "
                                     "WHERE b.id = $1::uuid AND b.organization_id = $2 FOR UPDATE",
                                     *booking, ctx.org_id())
                       : db::Result{};
    if (r.empty()) return action_fail("OT booking not found in this organization");
    const std::string from = r[0].str(0);
    const auto step = status_step(from, to);
    if (!step) return action_fail("A booking that is " + from + " cannot become " + to + ".");
    ctx.tx.exec(
        "UPDATE ot_bookings SET status = $2, started_at = CASE WHEN $2 = 'IN_SURGERY' THEN now() ELSE started_at END, "
        " finished_at = CASE WHEN $2 IN ('COMPLETED', 'CANCELLED') THEN now() ELSE finished_at END WHERE id = $1::uuid",
        *booking, to);
    if (step->room_after)
        ctx.tx.exec("UPDATE ot_rooms SET status = $2 WHERE id = $1::uuid", r[0].str(1), *step->room_after);
    ctx.audit({"IPD", "UPDATE", "ot_booking", *booking, {{"status", from}}, {{"status", to}}});
    return action_ok({{"status", to}});
}

Json mark_room_ready(ActionContext& ctx, const Json& a) {
    const auto room = id_arg(a, "roomId");
    const auto r = room && args::is_uuid(*room)
                       ? ctx.tx.exec("SELECT status FROM ot_rooms WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
                                     *room, ctx.org_id())
                       : db::Result{};
    if (r.empty()) return action_fail("OT Room not found in this organization");
    if (r[0].str(0) != "STERILIZING") return action_fail("Only a room being sterilized can be marked ready.");
    ctx.tx.exec("UPDATE ot_rooms SET status = 'AVAILABLE' WHERE id = $1::uuid", *room);
    ctx.audit({"IPD", "UPDATE", "ot_room", *room, {{"status", "STERILIZING"}}, {{"status", "AVAILABLE"}}});
    return action_ok({{"status", "AVAILABLE"}});
}

Json list_daycare(ActionContext& ctx, const Json&) {
    return action_ok(db::scalar_json(ctx.tx.exec(
        "SELECT coalesce(json_agg(json_build_object('id', d.id, 'admission_number', d.admission_number, "
        " 'patient_id', d.patient_id, 'procedure_name', d.procedure_name, 'admitted_at', d.admitted_at, "
        " 'status', d.status, 'patients', json_build_object('full_name', p.full_name, 'patient_code', p.patient_code)) "
        " ORDER BY d.admitted_at DESC, d.id), '[]') "
        "FROM daycare_admissions d JOIN patients p ON p.id = d.patient_id WHERE d.organization_id = $1",
        ctx.org_id())));
}

void add(ActionRegistry& r, const char* name, const char* permission, const char* fallback, ActionHandler handler) {
    r.add(name, {permission, "401 Unauthorized", fallback}, std::move(handler));
}
}  // namespace

void register_theatre_actions(ActionRegistry& r) {
    // {} -> {rooms}
    add(r, "getOtRoomsAction", "ot.view", "Failed to load OT rooms", list_rooms);
    // {} -> {bookings}: newest start first, each with ot_room, lead_surgeon and patient
    add(r, "getOtBookingsAction", "ot.view", "Failed to load OT bookings", list_bookings);
    // {} -> {visits}: the organisation's ACTIVE visits, newest first
    add(r, "getActiveVisitsForOtAction", "ot.view", "Failed to load active patient visits", list_active_visits);
    // {visitId, otRoomId, procedureName, leadSurgeonId, anesthetistId?, anesthesiaType?, scheduledStart,
    //  scheduledEnd (ISO instants), otCharge?} -> {bookingId}
    add(r, "bookOtSlotAction", "ot.manage", "Failed to book OT", book);
    // {bookingId, status: IN_SURGERY|COMPLETED|CANCELLED} -> {status}
    add(r, "updateOtBookingStatusAction", "ot.manage", "Failed to update OT status", change_status);
    // {roomId} -> {status}: STERILIZING -> AVAILABLE
    add(r, "markOtRoomReadyAction", "ot.manage", "Failed to update OT room", mark_room_ready);
    // {} -> [daycare admission with `patients`]
    add(r, "getDaycareAdmissionsAction", "daycare.view", "Failed to load daycare admissions", list_daycare);
}

}  // namespace vhms::theatre
