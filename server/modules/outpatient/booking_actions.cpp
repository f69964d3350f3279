#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/dhaka_time.hpp"
#include "modules/outpatient/booking.hpp"
#include "modules/outpatient/outpatient_actions.hpp"

namespace vhms::outpatient {
namespace {

Json book(ActionContext& ctx, const Json& a) {
    BookingRequest request;
    request.organization_id = ctx.org_id();
    request.patient_id = args::text_or(a, "patientId", "");
    request.doctor_id = args::text_or(a, "doctorId", "");
    request.schedule_id = args::text(a, "scheduleId");
    if (request.schedule_id && request.schedule_id->empty()) request.schedule_id.reset();
    request.appointment_date = args::text_or(a, "appointmentDate", "");
    if (request.appointment_date.empty()) request.appointment_date = dhaka_date_string();
    request.source = args::text_or(a, "source", "");
    if (request.source.empty()) request.source = "WALKIN";
    request.notes = args::text(a, "notes");
    request.created_by = ctx.user_id();
    request.request_id = args::request_id(a);

    const Json result = book_staff_appointment_atomic(ctx.tx, request);
    const std::string appointment_id = result["appointment_id"];
    const auto token = result["token_number"].get<std::int64_t>();

    auto row = ctx.tx.exec(
        "SELECT to_jsonb(a) || jsonb_build_object('patient', jsonb_build_object('id', p.id, 'patient_code', p.patient_code, "
        " 'full_name', p.full_name, 'phone', p.phone, 'gender', p.gender, 'blood_group', p.blood_group)) "
        "FROM appointments a JOIN patients p ON p.id = a.patient_id WHERE a.id = $1 AND a.organization_id = $2",
        appointment_id, ctx.org_id());
    if (row.empty()) throw ActionError("Failed to load confirmed appointment record.");
    Json appointment = db::scalar_json(row);

    if (!result["replayed"].get<bool>())
        ctx.audit({.module = "APPOINTMENT", .action = "CREATE", .entity_type = "appointment",
                   .entity_id = appointment_id,
                   .new_values = {{"tokenNumber", token},
                                  {"doctorId", request.doctor_id},
                                  {"patientId", request.patient_id},
                                  {"appointmentDate", request.appointment_date}}});

    auto doctor = ctx.tx.exec(
        "SELECT full_name, specialization, room_number, opd_fee FROM doctors WHERE id = $1 AND organization_id = $2",
        request.doctor_id, ctx.org_id());
    const std::string room = result["room_number"].get<std::string>();
    appointment["doctor"] = {
        {"id", request.doctor_id},
        {"full_name", doctor.empty() ? "" : doctor[0].str(0)},
        {"specialization", doctor.empty() ? "" : doctor[0].str(1)},
        {"room_number", !room.empty() ? room : (doctor.empty() ? "" : doctor[0].str(2))},
        {"opd_fee", doctor.empty() ? 0.0 : std::stod(doctor[0].str(3))},
    };
    return action_ok({{"appointment", appointment}, {"tokenNumber", token}});
}

}  // namespace

void register_booking_actions(ActionRegistry& registry) {
    registry.add("bookAppointmentAction", {.permission = "appointments.create", .fallback = "Booking error"}, book);
}

}  // namespace vhms::outpatient
