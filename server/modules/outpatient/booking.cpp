/*
 * Books an outpatient appointment and its waiting-queue entry inside the caller's transaction.
 * book_appointment checks the ids and the date, returns an earlier booking for a repeated request
 * id through earlier_submission, and reads patient, doctor and session together in check_parties.
 * One statement then takes the next token from the doctor's daily counter and writes both rows.
 * When a session with a capacity was chosen, its bookings are counted after that write. Parties
 * carries the patient, the doctor, the room and the seat count from the check to the result, and
 * book_staff_appointment_atomic flattens the Booking into a JSON record.
 */
#include "modules/outpatient/booking.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/db/submission_lock.hpp"
#include "core/dhaka_time.hpp"

namespace vhms::outpatient {
namespace {

// room starts as the doctor's own room and is replaced by the session's room when the session
// gives one.
struct Parties {
    Json patient, doctor;
    std::string room;
    std::optional<std::int64_t> seats;  // the session's capacity, when booked into one
};

// The patient as the desk shows it beside an appointment (`p` a patients row).
constexpr std::string_view kPatientJson =
    "jsonb_build_object('id', p.id, 'patient_code', p.patient_code, 'full_name', p.full_name, 'phone', p.phone, "
    "'gender', p.gender, 'blood_group', p.blood_group)";

// The fee arrives as text and is parsed with std::stod, so "800" becomes 800.0; text that is not a
// number makes std::stod throw.
Json doctor_json(const std::string& id, std::string name, std::string specialization, std::string room,
                 const std::string& fee) {
    return {{"id", id},
            {"full_name", std::move(name)},
            {"specialization", std::move(specialization)},
            {"room_number", std::move(room)},
            {"opd_fee", std::stod(fee)}};
}

// Patient, doctor and session in one read, refused in that order.
Parties check_parties(db::Transaction& tx, const BookingRequest& r) {
    // The LEFT JOINs hang off a one-row `(SELECT 1)`, so exactly one row comes back even when
    // nothing matches: a missing patient gives a null column 0 and a missing doctor or session
    // gives false in columns 1 and 6.
    static const std::string sql =
        "SELECT (SELECT " + std::string(kPatientJson) +
        "        FROM patients p WHERE p.id = $1::uuid AND p.organization_id = $3::uuid AND NOT p.is_deleted), "
        " d.id IS NOT NULL, d.full_name, d.specialization, d.room_number, d.opd_fee, "
        " s.id IS NOT NULL, s.room_number, s.max_tokens "
        "FROM (SELECT 1) one "
        "LEFT JOIN doctors d ON d.id = $2::uuid AND d.organization_id = $3::uuid AND d.is_active "
        "LEFT JOIN doctor_schedules s ON s.id = $4::uuid AND s.doctor_id = $2::uuid AND s.organization_id = $3::uuid "
        " AND s.is_active";
    const auto found = tx.exec(sql, r.patient_id, r.doctor_id, r.organization_id, r.schedule_id);
    const auto row = found[0];
    if (row.is_null(0)) throw ActionError("Patient not found in this hospital organization.");
    if (!row.boolean(1)) throw ActionError("Selected doctor is inactive or unavailable.");
    // Only checked when a session was chosen; it must be active and belong to this doctor and
    // organisation.
    if (r.schedule_id && !row.boolean(6)) throw ActionError("Selected chamber session is not available.");
    Parties parties{Json::parse(row.str(0)), Json::object(), row.str(4), std::nullopt};
    if (r.schedule_id) {
        // An empty session room keeps the doctor's room, which also goes into the queue row and
        // the doctor JSON.
        if (!row.str(7).empty()) parties.room = row.str(7);
        parties.seats = row.i64(8);
    }
    parties.doctor = doctor_json(r.doctor_id, row.str(2), row.str(3), parties.room, row.str(5));
    return parties;
}

// A copy of a submission already booked: that first booking, shown as the desk shows a new one.
std::optional<Booking> earlier_submission(db::Transaction& tx, const BookingRequest& r) {
    // The lock comes before the look-up, so a concurrent copy of the submission waits for the
    // first to commit and then finds its appointment.
    db::lock_submission(tx, "booking", r.organization_id, *r.request_id);
    static const std::string sql =
        "SELECT a.id, w.id, a.token_number, w.room_number, a.patient_id = $3::uuid AND a.doctor_id = $4::uuid, "
        " to_jsonb(a), " + std::string(kPatientJson) + ", d.full_name, d.specialization, d.opd_fee "
        "FROM appointments a JOIN waiting_queue w ON w.appointment_id = a.id "
        "JOIN patients p ON p.id = a.patient_id JOIN doctors d ON d.id = a.doctor_id "
        "WHERE a.organization_id = $1 AND a.request_id = $2::uuid";
    const auto found = tx.exec(sql, r.organization_id, *r.request_id, r.patient_id, r.doctor_id);
    if (found.empty()) return std::nullopt;
    const auto row = found[0];
    // A request id reused with a different patient or doctor is refused instead of returning an
    // unrelated appointment.
    if (!row.boolean(4)) throw ActionError("This request was already used for another booking.");
    // The final true marks the result as replayed, which lets callers skip their own side effects.
    Booking booking{row.str(0), row.str(1), row.i64(2), row.str(3), Json::parse(row.str(5)), true};
    booking.appointment["patient"] = Json::parse(row.str(6));
    booking.appointment["doctor"] = doctor_json(r.doctor_id, row.str(7), row.str(8), booking.room_number, row.str(9));
    return booking;
}

}  // namespace

Booking book_appointment(db::Transaction& tx, const BookingRequest& r) {
    // Every field is checked before any query runs; a malformed schedule id gets the same text as
    // an unavailable session.
    if (!args::is_uuid(r.patient_id)) throw ActionError("A registered patient must be selected.");
    if (!args::is_uuid(r.doctor_id)) throw ActionError("A consulting doctor must be selected.");
    if (!parse_date(r.appointment_date)) throw ActionError("Appointment date must be a valid YYYY-MM-DD date.");
    if (r.schedule_id && !args::is_uuid(*r.schedule_id)) throw ActionError("Selected chamber session is not available.");
    // The replay check runs before check_parties, so a repeated submission returns its first
    // booking without the parties being checked again.
    if (r.request_id)
        if (auto earlier = earlier_submission(tx, r)) return std::move(*earlier);
    Parties parties = check_parties(tx, r);

    // The counter bump and both writes in one statement: concurrent desks queue on the counter
    // row and never share a number.
    static const std::string write_sql =
        "WITH " + std::string(db::kNextNumberCte) + ", "
        "a AS (INSERT INTO appointments (organization_id, patient_id, doctor_id, schedule_id, appointment_date, "
        "       token_number, status, source, notes, created_by, request_id) "
        "      SELECT $1::uuid, $4::uuid, $5::uuid, $6::uuid, $7::date, last_value, 'WAITING', $8, $9, "
        "       nullif($10, '')::uuid, $12::uuid FROM next_number RETURNING *), "
        "q AS (INSERT INTO waiting_queue (organization_id, appointment_id, doctor_id, room_number, token_number, "
        "       queue_status) "
        "      SELECT organization_id, id, doctor_id, $11, token_number, 'WAITING' FROM a RETURNING id) "
        "SELECT a.id, q.id, a.token_number, to_jsonb(a) FROM a, q";
    // The counter key is "token" plus "doctor id:date", so each doctor's day numbers its tokens
    // separately; parameter 11 is the room chosen in check_parties, written into the queue row.
    const auto result = tx.exec(write_sql, r.organization_id, "token", r.doctor_id + ":" + r.appointment_date,
                                 r.patient_id, r.doctor_id, r.schedule_id, r.appointment_date, r.source, r.notes,
                                 r.created_by, parties.room, r.request_id);
    const auto written = result[0];
    // Counted under the counter lock (this statement sees every booking committed before it, and
    // this one), so two desks cannot both take the last seat of a session.
    if (parties.seats) {
        // The count includes the row just written, hence `>`: with 30 seats the 30th booking
        // counts 30 and passes, while the 31st counts 31 and is refused.
        const auto booked = tx.exec(
            "SELECT count(*) FROM appointments WHERE organization_id = $1 AND schedule_id = $2 "
            "AND appointment_date = $3::date",
            r.organization_id, *r.schedule_id, r.appointment_date)[0].i64(0);
        if (booked > *parties.seats)
            throw ActionError("This chamber session is fully booked for " + r.appointment_date + ".");
    }

    // replayed keeps its default false, since this booking is new.
    Booking booking{written.str(0), written.str(1), written.i64(2), parties.room, Json::parse(written.str(3))};
    booking.appointment["patient"] = std::move(parties.patient);
    booking.appointment["doctor"] = std::move(parties.doctor);
    return booking;
}

// Refusals are not turned into an error field here; the ActionError from book_appointment
// propagates to the caller.
Json book_staff_appointment_atomic(db::Transaction& tx, const BookingRequest& request) {
    const Booking b = book_appointment(tx, request);
    return {{"success", true},
            {"appointment_id", b.appointment_id},
            {"token_number", b.token_number},
            {"room_number", b.room_number},
            {"replayed", b.replayed},
            {"appointment", b.appointment}};
}

}  // namespace vhms::outpatient
