#include "modules/outpatient/booking.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/dhaka_time.hpp"

namespace vhms::outpatient {

Booking book_appointment(db::Transaction& tx, const BookingRequest& r) {
    if (!args::is_uuid(r.patient_id)) throw ActionError("A registered patient must be selected.");
    if (!args::is_uuid(r.doctor_id)) throw ActionError("A consulting doctor must be selected.");
    if (!parse_date(r.appointment_date)) throw ActionError("Appointment date must be a valid YYYY-MM-DD date.");
    if (tx.exec("SELECT 1 FROM patients WHERE id = $1 AND organization_id = $2 AND NOT is_deleted", r.patient_id,
                r.organization_id)
            .empty())
        throw ActionError("Patient not found in this hospital organization.");
    auto doctor = tx.exec("SELECT room_number FROM doctors WHERE id = $1 AND organization_id = $2 AND is_active",
                          r.doctor_id, r.organization_id);
    if (doctor.empty()) throw ActionError("Selected doctor is inactive or unavailable.");
    std::string room = doctor[0].str(0);

    if (r.schedule_id) {
        if (!args::is_uuid(*r.schedule_id)) throw ActionError("Selected chamber session is not available.");
        auto schedule = tx.exec(
            "SELECT room_number, max_tokens FROM doctor_schedules "
            "WHERE id = $1 AND doctor_id = $2 AND organization_id = $3 AND is_active",
            *r.schedule_id, r.doctor_id, r.organization_id);
        if (schedule.empty()) throw ActionError("Selected chamber session is not available.");
        if (!schedule[0].str(0).empty()) room = schedule[0].str(0);
        const auto booked = tx.exec(
            "SELECT count(*) FROM appointments WHERE schedule_id = $1 AND appointment_date = $2::date",
            *r.schedule_id, r.appointment_date)[0].i64(0);
        if (booked >= schedule[0].i64(1))
            throw ActionError("This chamber session is fully booked for " + r.appointment_date + ".");
    }

    // The counter row is locked until commit: concurrent desks queue here and never share a number.
    const std::int64_t token =
        db::next_business_number(tx, r.organization_id, "token", r.doctor_id + ":" + r.appointment_date);
    auto appointment = tx.exec(
        "INSERT INTO appointments (organization_id, patient_id, doctor_id, schedule_id, appointment_date, token_number, "
        " status, source, notes, created_by) "
        "VALUES ($1, $2, $3, $4, $5::date, $6, 'WAITING', $7, $8, nullif($9, '')::uuid) RETURNING id",
        r.organization_id, r.patient_id, r.doctor_id, r.schedule_id, r.appointment_date, token, r.source, r.notes,
        r.created_by);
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
            {"room_number", b.room_number}};
}

}  // namespace vhms::outpatient
