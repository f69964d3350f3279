/*
 * Serves the OPD waiting queue: a read of the open queue entries and a status change that moves an
 * entry along. kTransitions ties each queue status to the appointment status it implies and to the
 * timestamp column it sets. update_status applies one row of that table to the queue entry, the
 * call log, the appointment and, on completion, the patient's visit, all in the request
 * transaction.
 */
#include <array>

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/dhaka_time.hpp"
#include "modules/outpatient/outpatient_actions.hpp"
#include "modules/patients/encounters.hpp"

namespace vhms::outpatient {
namespace {

// One allowed queue status. An empty stamp means the change sets no timestamp.
struct Transition {
    std::string_view queue_status;
    std::string_view appointment_status;
    std::string_view stamp;  // the time stamp column this status sets, if any
};

// Skipping a token ends it like completion, stamping finished_at, but marks the appointment
// NO_SHOW.
constexpr std::array<Transition, 5> kTransitions = {{
    {"WAITING", "WAITING", ""},
    {"CALLED", "WAITING", "called_at"},
    {"IN_ROOM", "IN_CHAMBER", "started_at"},
    {"COMPLETED", "COMPLETED", "finished_at"},
    {"SKIPPED", "NO_SHOW", "finished_at"},
}};

// Today's tokens and the still-open ones of earlier days; a booking for a later day waits for
// its day. Each entry's visit is the patient's encounter of today, so every day's consultation
// records into that day's visit.
Json live_queue(ActionContext& ctx, const Json& a) {
    // An empty doctor id lists every doctor's open entries. A malformed one returns an empty queue
    // rather than failing the uuid cast.
    const std::string doctor_id = args::text_or(a, "doctorId", "");
    if (!doctor_id.empty() && !args::is_uuid(doctor_id)) return action_ok({{"queue", Json::array()}});
    // Only WAITING, CALLED and IN_ROOM entries appear, ordered by token and then by creation time.
    // Today's Dhaka date both excludes future bookings and picks the visit for each row.
    auto r = ctx.tx.exec(
        "SELECT coalesce(json_agg(q ORDER BY q.token_number, q.created_at), '[]'::json) FROM ("
        " SELECT w.id, w.organization_id, w.appointment_id, w.doctor_id, "
        "  coalesce(nullif(w.room_number, ''), d.room_number, '') AS room_number, w.token_number, w.queue_status, "
        "  w.queue_status AS status, w.called_at, w.started_at, w.finished_at, w.created_at, "
        "  consultation_visit_id(w.organization_id, p.id, $3::date) AS visit_id, "
        "  p.id AS patient_id, coalesce(p.full_name, 'Patient') AS patient_name, "
        "  coalesce(p.patient_code, '') AS patient_code, coalesce(p.phone, '') AS patient_phone, "
        "  coalesce(d.full_name, 'Doctor') AS doctor_name, "
        "  CASE WHEN p.id IS NULL THEN NULL ELSE json_build_object('id', p.id, 'patient_code', p.patient_code, "
        "   'full_name', p.full_name, 'phone', p.phone) END AS patient, "
        "  CASE WHEN d.id IS NULL THEN NULL ELSE json_build_object('id', d.id, 'full_name', d.full_name, "
        "   'room_number', d.room_number) END AS doctor "
        " FROM waiting_queue w "
        " JOIN appointments ap ON ap.id = w.appointment_id "
        " LEFT JOIN patients p ON p.id = ap.patient_id "
        " LEFT JOIN doctors d ON d.id = w.doctor_id "
        " WHERE w.organization_id = $1 AND w.queue_status IN ('WAITING', 'CALLED', 'IN_ROOM') "
        "  AND ap.appointment_date <= $3::date AND ($2 = '' OR w.doctor_id = nullif($2, '')::uuid)) q",
        ctx.org_id(), doctor_id, dhaka_date_string());
    return action_ok({{"queue", db::scalar_json(r)}});
}

// Queue entry, call log, appointment status and (when the consultation ends) the day's visit
// change together or not at all.
Json update_status(ActionContext& ctx, const Json& a) {
    const std::string queue_id = args::text_or(a, "queueId", "");
    const std::string status = args::text_or(a, "status", "");
    const Transition* t = nullptr;
    // A status missing from kTransitions is refused before the queue id is even checked.
    for (const auto& candidate : kTransitions)
        if (candidate.queue_status == status) t = &candidate;
    if (!t) throw ActionError("Invalid queue status: " + status);
    if (!args::is_uuid(queue_id)) throw ActionError("Queue entry not found.");

    // Only the column named by the stamp gets now(); the others keep their values, so calling a
    // token twice moves called_at to the second call. The subquery returns the patient for the
    // visit step below.
    auto updated = ctx.tx.exec(
        "UPDATE waiting_queue SET queue_status = $3, "
        " called_at = CASE WHEN $4 = 'called_at' THEN now() ELSE called_at END, "
        " started_at = CASE WHEN $4 = 'started_at' THEN now() ELSE started_at END, "
        " finished_at = CASE WHEN $4 = 'finished_at' THEN now() ELSE finished_at END "
        "WHERE id = $1 AND organization_id = $2 RETURNING appointment_id, token_number, "
        " (SELECT patient_id FROM appointments WHERE id = appointment_id)",
        queue_id, ctx.org_id(), status, t->stamp);
    if (updated.empty()) throw ActionError("Queue entry not found.");
    // Every CALLED change adds a token_calls row, so repeated calls each leave an entry.
    if (status == "CALLED")
        ctx.tx.exec("INSERT INTO token_calls (organization_id, waiting_queue_id, called_by) VALUES ($1, $2, $3)",
                    ctx.org_id(), queue_id, ctx.user_id());
    ctx.tx.exec("UPDATE appointments SET status = $3, updated_at = now() WHERE id = $1 AND organization_id = $2",
                updated[0].str(0), ctx.org_id(), t->appointment_status);
    // Only COMPLETED closes the day's visit; SKIPPED ends the token without touching the visit.
    if (status == "COMPLETED") patients::close_consultation_visit(ctx, updated[0].str(2), dhaka_date_string());
    return action_ok({{"updated", true}});
}

}  // namespace

void register_queue_actions(ActionRegistry& registry) {
    registry.add("getLiveWaitingQueueAction", {.fallback = "Queue error"}, live_queue);
    registry.add("updateQueueStatusAction", {.permission = "appointments.call_token", .fallback = "Status update error"},
                 update_status);
}

}  // namespace vhms::outpatient
