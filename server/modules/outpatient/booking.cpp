#include "modules/outpatient/booking.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/db/submission_lock.hpp"
#include "core/dhaka_time.hpp"

namespace vhms::outpatient {

namespace {

std::optional<Booking> earlier_submission(db::Transaction& tx, const BookingRequest& r) {
    db::lock_submission(tx, "booking", r.organization_id, *r.request_id);
    auto found = tx.exec(
        "SELECT a.id, w.id, a.token_number, w.room_number, a.patient_id = $3::uuid AND a.doctor_id = $4::uuid "
        "FROM appointments a JOIN waiting_queue w ON w.appointment_id = a.id "
        "WHERE a.organization_id = $1 AND a.request_id = $2::uuid",
        r.organization_id, *r.request_id, r.patient_id, r.doctor_id);
    if (found.empty()) return std::nullopt;
    if (!found[0].boolean(4)) throw ActionError("This request was already used for another booking.");
    return Booking{found[0].str(0), found[0].str(1), found[0].i64(2), found[0].str(3), true};
}

}  // namespace

Booking book_appointment(db::Transaction& tx, const BookingRequest& r) {
    if (!args::is_uuid(r.patient_id)) throw ActionError("A registered patient must be selected.");
    if (!args::is_uuid(r.doctor_id)) throw ActionError("A consulting doctor must be selected.");
    if (!parse_date(r.appointment_date)) throw ActionError("Appointment date must be a valid YYYY-MM-DD date.");
    if (r.request_id)
        if (auto earlier = earlier_submission(tx, r)) return *earlier;
    if (tx.exec("SELECT 1 FROM patients WHERE id = $1 AND organization_id = $2 AND NOT is_deleted", r.patient_id,
                r.organization_id)
            .empty())
        throw ActionError("Patient not found in this hospital organization.");
    auto doctor = tx.exec("SELECT room_number FROM doctors WHERE id = $1 AND organization_id = $2 AND is_active",
                          r.doctor_id, r.organization_id);
    if (doctor.empty()) throw ActionError("Selected doctor is inactive or unavailable.");
    std::string room = doctor[0].str(0);

    std::int64_t capacity = 0;
    if (r.schedule_id) {
        if (!args::is_uuid(*r.schedule_id)) throw ActionError("Selected chamber session is not available.");
        auto schedule = tx.exec(
            "SELECT room_number, max_tokens FROM doctor_schedules "
            "WHERE id = $1 AND doctor_id = $2 AND organization_id = $3 AND is_active",
            *r.schedule_id, r.doctor_id, r.organization_id);
        if (schedule.empty()) throw ActionError("Selected chamber session is not available.");
        if (!schedule[0].str(0).empty()) room = schedule[0].str(0);
        capacity = schedule[0].i64(1);
    }

    // The counter row is locked until commit: concurrent desks queue here and never share a number.
    const std::int64_t token =
        db::next_business_number(tx, r.organization_id, "token", r.doctor_id + ":" + r.appointment_date);
    // Counted under that lock (each statement sees what committed before it), so two desks
    // cannot both take the last seat of a session.
    if (r.schedule_id) {
        const auto booked = tx.exec(
            "SELECT count(*) FROM appointments WHERE organization_id = $1 AND schedule_id = $2 "
            "AND appointment_date = $3::date",
            r.organization_id, *r.schedule_id, r.appointment_date)[0].i64(0);
        if (booked >= capacity)
            throw ActionError("This chamber session is fully booked for " + r.appointment_date + ".");
    }
    auto appointment = tx.exec(
        "INSERT INTO appointments (organization_id, patient_id, doctor_id, schedule_id, appointment_date, token_number, "
        " status, source, notes, created_by, request_id) "
        "VALUES ($1, $2, $3, $4, $5::date, $6, 'WAITING', $7, $8, nullif($9, '')::uuid, $10::uuid) RETURNING id",
        r.organization_id, r.patient_id, r.doctor_id, r.schedule_id, r.appointment_date, token, r.source, r.notes,
        r.created_by, r.request_id);
    Booking booking{appointment[0].str(0), "", token, room};
    auto queue = tx.exec(
        "INSERT INTO waiting_queue (organization_id, appointment_id, doctor_id, room_number, token_number, queue_status) "
        "VALUES ($1, $2, $3, $4, $5, 'WAITING') RETURNING id",
        r.organization_id, booking.appointment_id, r.doctor_id, room, token);
    booking.queue_id = queue[0].str(0);
    return booking;
}

Json book_staff_appointment_atomic(db::Transaction& tx, const BookingRequest& request) {
    const Booking b = book_appointment(tx, request);
    return {{"success", true},
            {"appointment_id", b.appointment_id},
            {"token_number", b.token_number},
            {"room_number", b.room_number},
            {"replayed", b.replayed}};
}

}  // namespace vhms::outpatient
