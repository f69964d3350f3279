/*
 * Serves the organisation's doctor directory and chamber sessions: listing active doctors with
 * their department, listing one doctor's active sessions in week order, and creating doctors and
 * sessions. Both create actions trim and check their input. They confirm that the referenced
 * department or doctor belongs to the caller's organisation, insert, audit the request and return
 * the stored row. kDoctorColumns is shared by the list and the single-doctor read, so both return
 * the same shape.
 */
#include "modules/outpatient/outpatient_actions.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/money.hpp"
#include "modules/outpatient/schedule_rules.hpp"

namespace vhms::outpatient {
namespace {

// A doctor without a department still shows 'General Medicine' as department_name, while
// `departments` is then null instead of an object.
constexpr std::string_view kDoctorColumns =
    "d.*, coalesce(dep.name, 'General Medicine') AS department_name, "
    "CASE WHEN dep.id IS NULL THEN NULL ELSE json_build_object('name', dep.name) END AS departments";

// Absent or all-whitespace input gives an empty string; "  101 \t" gives "101".
std::string trimmed(std::optional<std::string> s) {
    if (!s) return {};
    const auto first = s->find_first_not_of(" \t\r\n");
    const auto last = s->find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : s->substr(first, last - first + 1);
}

Json doctor_row(ActionContext& ctx, const std::string& doctor_id) {
    return db::row_json(ctx.tx.exec("SELECT " + std::string(kDoctorColumns) +
                                        " FROM doctors d LEFT JOIN departments dep ON dep.id = d.department_id "
                                        "WHERE d.id = $1 AND d.organization_id = $2",
                                    doctor_id, ctx.org_id()),
                        0);
}

Json get_doctors(ActionContext& ctx, const Json&) {
    auto rows = ctx.tx.exec("SELECT " + std::string(kDoctorColumns) +
                                " FROM doctors d LEFT JOIN departments dep ON dep.id = d.department_id "
                                "WHERE d.organization_id = $1 AND d.is_active ORDER BY d.full_name",
                            ctx.org_id());
    return action_ok({{"doctors", db::rows_answer_json(rows)}});
}

Json get_schedules(ActionContext& ctx, const Json& a) {
    const std::string doctor_id = args::text_or(a, "doctorId", "");
    // A missing or malformed doctorId returns an empty list instead of a refusal.
    if (!args::is_uuid(doctor_id)) return action_ok({{"schedules", Json::array()}});
    // Sunday sorts first and Friday sixth; any other value, Saturday included, sorts last, and
    // sessions within a day follow start_time.
    auto rows = ctx.tx.exec(
        "SELECT * FROM doctor_schedules WHERE organization_id = $1 AND doctor_id = $2 AND is_active "
        "ORDER BY CASE day_of_week WHEN 'SUNDAY' THEN 0 WHEN 'MONDAY' THEN 1 WHEN 'TUESDAY' THEN 2 "
        " WHEN 'WEDNESDAY' THEN 3 WHEN 'THURSDAY' THEN 4 WHEN 'FRIDAY' THEN 5 ELSE 6 END, start_time",
        ctx.org_id(), doctor_id);
    return action_ok({{"schedules", db::rows_answer_json(rows)}});
}

Json create_doctor(ActionContext& ctx, const Json& a) {
    const std::string full_name = trimmed(args::text(a, "fullName"));
    const std::string specialization = trimmed(args::text(a, "specialization"));
    const std::string bmdc = trimmed(args::text(a, "bmdcRegNumber"));
    const std::string room = trimmed(args::text(a, "roomNumber"));
    const auto fee_value = a.find("consultationFee");
    std::optional<Money> fee;
    // Only a JSON number is taken as the fee; a string such as "800" leaves it empty and the
    // request is refused, as is a negative amount.
    if (fee_value != a.end() && fee_value->is_number()) fee = Money::from_double(fee_value->get<double>());
    if (full_name.empty() || specialization.empty() || bmdc.empty() || room.empty() || !fee || fee->paisa() < 0)
        throw ActionError("Full name, specialization, BMDC reg number, room number, and valid consultation fee are required.");

    std::optional<std::string> department_id = args::text(a, "departmentId");
    // A given department must be a uuid of this organisation; otherwise the organisation's first
    // department is taken (LIMIT 1 with no ORDER BY picks any one), or null when it has none.
    if (department_id && !department_id->empty()) {
        if (!args::is_uuid(*department_id) ||
            ctx.tx.exec("SELECT 1 FROM departments WHERE id = $1 AND organization_id = $2", *department_id, ctx.org_id())
                .empty())
            throw ActionError("Department not found or belongs to another organization");
    } else {
        auto first = ctx.tx.exec("SELECT id FROM departments WHERE organization_id = $1 LIMIT 1", ctx.org_id());
        department_id = first.empty() ? std::nullopt : std::optional<std::string>(first[0].str(0));
    }
    const std::string degrees = trimmed(args::text(a, "degrees"));
    const std::string designation = trimmed(args::text(a, "designation"));
    const std::string phone = trimmed(args::text(a, "phone"));
    // Blank degrees and designation default to "MBBS" and "Medical Officer"; a blank phone is
    // stored as null through nullif.
    auto inserted = ctx.tx.exec(
        "INSERT INTO doctors (organization_id, department_id, full_name, specialization, bmdc_reg_number, degrees, "
        " designation, phone, opd_fee, room_number, is_active) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, nullif($8, ''), $9, $10, true) RETURNING id",
        ctx.org_id(), department_id, full_name, specialization, bmdc, degrees.empty() ? "MBBS" : degrees,
        designation.empty() ? "Medical Officer" : designation, phone, *fee, room);
    const std::string id = inserted[0].str(0);
    // The audit records the request arguments as sent, not the trimmed or defaulted values.
    ctx.audit({.module = "APPOINTMENT", .action = "CREATE", .entity_type = "doctor", .entity_id = id, .new_values = a});
    return action_ok({{"doctor", doctor_row(ctx, id)}});
}

Json create_schedule(ActionContext& ctx, const Json& a) {
    const auto start = normalize_time(args::text_or(a, "startTime", ""));
    const auto end = normalize_time(args::text_or(a, "endTime", ""));
    if (!start || !end) throw ActionError("Invalid schedule: Start and end times must be given as HH:MM.");
    // Equal times are refused too, so a session from 09:00 to 09:00 fails.
    if (*end <= *start) throw ActionError("Invalid schedule: End time must be strictly after start time.");
    const auto max_patients = args::integer(a, "maxPatients");
    // An absent maxPatients is allowed and stored as 30 below; a given one must be from 1 to
    // 10000.
    if (max_patients && *max_patients <= 0) throw ActionError("Invalid capacity: Max patients must be greater than 0.");
    if (max_patients && *max_patients > 10'000) throw ActionError("Invalid capacity: Max patients must be 10000 or fewer.");
    const std::string doctor_id = args::text_or(a, "doctorId", "");
    // The doctor only has to belong to this organisation; an inactive doctor can still be given
    // sessions.
    if (!args::is_uuid(doctor_id) ||
        ctx.tx.exec("SELECT 1 FROM doctors WHERE id = $1 AND organization_id = $2", doctor_id, ctx.org_id()).empty())
        throw ActionError("Doctor not found or belongs to another organization");
    const auto day = weekday_of(a.value("dayOfWeek", Json()));
    if (!day) throw ActionError("Invalid schedule: Day of week must be 0-6 or a weekday name.");
    // isPublished defaults to true and is stored as is_active, so an unpublished session is left
    // out by get_schedules and refused by booking.
    const bool published = args::boolean(a, "isPublished").value_or(true);

    auto inserted = ctx.tx.exec(
        "INSERT INTO doctor_schedules (organization_id, doctor_id, day_of_week, start_time, end_time, max_tokens, "
        " room_number, is_active) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING *",
        ctx.org_id(), doctor_id, *day, *start, *end, max_patients.value_or(30), trimmed(args::text(a, "roomNumber")),
        published);
    Json schedule = db::row_json(inserted, 0);
    // The audited copy records the effective isPublished even when the request omitted it.
    Json audited = a;
    audited["isPublished"] = published;
    ctx.audit({.module = "APPOINTMENT", .action = "CREATE", .entity_type = "doctor_schedule",
               .entity_id = schedule["id"].get<std::string>(), .new_values = audited});
    return action_ok({{"schedule", schedule}});
}

}  // namespace

void register_doctor_actions(ActionRegistry& registry) {
    // The two reads are registered without a permission field, while both creates require
    // doctors.manage.
    registry.add("getDoctorsAction", {.fallback = "Error loading doctors"}, get_doctors);
    registry.add("getDoctorSchedulesAction", {.fallback = "Error loading schedules"}, get_schedules);
    registry.add("createDoctorAction", {.permission = "doctors.manage", .fallback = "Error creating doctor"},
                 create_doctor);
    registry.add("createDoctorScheduleAction", {.permission = "doctors.manage", .fallback = "Error creating schedule"},
                 create_schedule);
}

}  // namespace vhms::outpatient
