/*
 * Registers the theatre's actions and implements them as handlers over the caller's transaction.
 * The list handlers read rooms, bookings, active visits and daycare admissions, each limited to
 * the caller's organization. book turns request JSON into a BookingRequest for book_ot_slot.
 * change_status and mark_room_ready move a booking or a room through its states under a row lock
 * and record each change in the audit log.
 */
#include <chrono>

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/text.hpp"
#include "modules/theatre/booking_rules.hpp"
#include "modules/theatre/ot_booking.hpp"
#include "modules/theatre/theatre_module.hpp"

namespace vhms::theatre {
namespace {
// Length limits passed to args::trimmed_text: ids get 64 characters and the procedure name gets
// 300.
constexpr std::size_t kMaxId = 64, kMaxText = 300;

// The argument name doubles as the label used when the value is rejected.
std::optional<std::string> id_arg(const Json& a, std::string_view name) {
    return args::trimmed_text(a, name, name, kMaxId);
}

Json list_rooms(ActionContext& ctx, const Json&) {
    return action_ok({{"rooms", db::rows_answer_json(ctx.tx.exec(
                                    "SELECT id, room_number, room_name, is_major_ot, status FROM ot_rooms "
                                    "WHERE organization_id = $1 ORDER BY room_number",
                                    ctx.org_id()))}});
}

Json list_bookings(ActionContext& ctx, const Json&) {
    // coalesce turns the null that json_agg gives over no rows into an empty array. Rows are
    // ordered newest start first, with the id as a tie-break so the order is stable.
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

// An absent field gives nullopt, which book_ot_slot then refuses as a missing time. A field that
// is present but cannot be parsed throws here, with the field's name in the message.
std::optional<std::chrono::sys_seconds> instant(const Json& a, std::string_view name) {
    const auto text = args::trimmed_text(a, name, name, 40);
    if (!text) return std::nullopt;
    const auto t = parse_instant(*text);
    if (!t) throw ActionError(std::string(name) + " must be a date and time such as 2026-01-05T03:00:00Z.");
    return t;
}

Json book(ActionContext& ctx, const Json& a) {
    BookingRequest in;
    in.procedure_name = args::trimmed_text(a, "procedureName", "Procedure name", kMaxText);
    in.start = instant(a, "scheduledStart");
    in.end = instant(a, "scheduledEnd");
    in.room_id = id_arg(a, "otRoomId");
    in.surgeon_id = id_arg(a, "leadSurgeonId");
    in.visit_id = id_arg(a, "visitId");
    // The type is uppercased after trimming, so "spinal" passes as SPINAL; an absent type becomes
    // GENERAL.
    in.anesthesia_type =
        text::ascii_upper(args::trimmed_text(a, "anesthesiaType", "Anesthesia type", 16).value_or("GENERAL"));
    in.anesthetist_id = id_arg(a, "anesthetistId");
    // args::amount supplies the optional charge; leaving it unset lets the insert fall back to
    // 5000.
    in.charge = args::amount(a, "otCharge");
    return action_ok({{"bookingId", book_ot_slot(ctx, in)}});
}

Json change_status(ActionContext& ctx, const Json& a) {
    const auto booking = id_arg(a, "bookingId");
    const std::string to = text::ascii_upper(args::trimmed_text(a, "status", "Status", 16).value_or(""));
    // A missing or malformed id skips the query and yields an empty result, so it gets the same
    // not-found answer as an unknown booking. FOR UPDATE holds the booking row, so two status
    // changes on one booking run one after the other.
    const auto r = booking && args::is_uuid(*booking)
                       ? ctx.tx.exec("SELECT b.status, b.ot_room_id FROM ot_bookings b "
                                     "WHERE b.id = $1::uuid AND b.organization_id = $2 FOR UPDATE",
                                     *booking, ctx.org_id())
                       : db::Result{};
    if (r.empty()) return action_fail("OT booking not found in this organization");
    const std::string from = r[0].str(0);
    const auto step = status_step(from, to);
    // An empty or unknown target status also ends here, since status_step knows only four pairs.
    if (!step) return action_fail("A booking that is " + from + " cannot become " + to + ".");
    // started_at is stamped only on entering IN_SURGERY and finished_at only on COMPLETED or
    // CANCELLED; otherwise both keep their values. For IN_SURGERY to CANCELLED, the booking gets
    // finished_at and the room, read from the locked booking row, becomes STERILIZING.
    ctx.tx.exec(
        "UPDATE ot_bookings SET status = $2, started_at = CASE WHEN $2 = 'IN_SURGERY' THEN now() ELSE started_at END, "
        " finished_at = CASE WHEN $2 IN ('COMPLETED', 'CANCELLED') THEN now() ELSE finished_at END WHERE id = $1::uuid",
        *booking, to);
    // SCHEDULED to CANCELLED has no room step, so the room keeps its state.
    if (step->room_after)
        ctx.tx.exec("UPDATE ot_rooms SET status = $2 WHERE id = $1::uuid", r[0].str(1), *step->room_after);
    ctx.audit({"IPD", "UPDATE", "ot_booking", *booking, {{"status", from}}, {{"status", to}}});
    return action_ok({{"status", to}});
}

Json mark_room_ready(ActionContext& ctx, const Json& a) {
    const auto room = id_arg(a, "roomId");
    // Uses the same lookup pattern as change_status: malformed ids never reach the query, and the
    // room row is locked while its status is checked.
    const auto r = room && args::is_uuid(*room)
                       ? ctx.tx.exec("SELECT status FROM ot_rooms WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
                                     *room, ctx.org_id())
                       : db::Result{};
    if (r.empty()) return action_fail("OT Room not found in this organization");
    // Only the move from STERILIZING to AVAILABLE is offered here; a room in any other state is
    // refused.
    if (r[0].str(0) != "STERILIZING") return action_fail("Only a room being sterilized can be marked ready.");
    ctx.tx.exec("UPDATE ot_rooms SET status = 'AVAILABLE' WHERE id = $1::uuid", *room);
    ctx.audit({"IPD", "UPDATE", "ot_room", *room, {{"status", "STERILIZING"}}, {{"status", "AVAILABLE"}}});
    return action_ok({{"status", "AVAILABLE"}});
}

Json list_daycare(ActionContext& ctx, const Json&) {
    // Unlike the other lists, the array is returned as the whole answer rather than under a key,
    // and each row's patient is nested under patients.
    return action_ok(db::scalar_json(ctx.tx.exec(
        "SELECT coalesce(json_agg(json_build_object('id', d.id, 'admission_number', d.admission_number, "
        " 'patient_id', d.patient_id, 'procedure_name', d.procedure_name, 'admitted_at', d.admitted_at, "
        " 'status', d.status, 'patients', json_build_object('full_name', p.full_name, 'patient_code', p.patient_code)) "
        " ORDER BY d.admitted_at DESC, d.id), '[]') "
        "FROM daycare_admissions d JOIN patients p ON p.id = d.patient_id WHERE d.organization_id = $1",
        ctx.org_id())));
}

// Every action shares the same "401 Unauthorized" text; `fallback` is the message given for that
// one action.
void add(ActionRegistry& r, const char* name, const char* permission, const char* fallback, ActionHandler handler) {
    r.add(name, {permission, "401 Unauthorized", fallback}, std::move(handler));
}
}  // namespace

void register_theatre_actions(ActionRegistry& r) {
    // The dossier section is registered along with the actions, so one call to this function sets
    // up both.
    register_dossier_section();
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
