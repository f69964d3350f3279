/*
 * Registers bookAppointmentAction, which turns the desk's arguments into a BookingRequest, filling
 * defaults for blank fields. It books through the atomic booking in the action's transaction and
 * audits only a booking that is new, then returns the appointment and its token.
 */
#include "core/args.hpp"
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
    // An empty scheduleId counts as none, so it is not refused as a malformed id.
    if (request.schedule_id && request.schedule_id->empty()) request.schedule_id.reset();
    request.appointment_date = args::text_or(a, "appointmentDate", "");
    // A blank date books for today's Dhaka date.
    if (request.appointment_date.empty()) request.appointment_date = dhaka_date_string();
    request.source = args::text_or(a, "source", "");
    if (request.source.empty()) request.source = "WALKIN";
    request.notes = args::text(a, "notes");
    request.created_by = ctx.user_id();
    request.request_id = args::request_id(a);

    const Json result = book_staff_appointment_atomic(ctx.tx, request);
    const auto token = result["token_number"].get<std::int64_t>();
    // A replayed submission is not audited again, so a retry leaves a single CREATE record.
    if (!result["replayed"].get<bool>())
        ctx.audit({.module = "APPOINTMENT", .action = "CREATE", .entity_type = "appointment",
                   .entity_id = result["appointment_id"].get<std::string>(),
                   .new_values = {{"tokenNumber", token},
                                  {"doctorId", request.doctor_id},
                                  {"patientId", request.patient_id},
                                  {"appointmentDate", request.appointment_date}}});
    return action_ok({{"appointment", result["appointment"]}, {"tokenNumber", token}});
}

}  // namespace

void register_booking_actions(ActionRegistry& registry) {
    registry.add("bookAppointmentAction", {.permission = "appointments.create", .fallback = "Booking error"}, book);
}

}  // namespace vhms::outpatient
