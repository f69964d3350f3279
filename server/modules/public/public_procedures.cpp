/*
 * Serves the anonymous pages: lists of doctors, sessions, departments, the live queue, token
 * lookups and active emergency visits, plus two writes, an online booking and a contact inquiry.
 * Every query is filtered by the organisation id it is given. Each list read collapses to an empty
 * JSON array through list_or_empty when the database yields nothing usable. A booking runs its
 * checks in a fixed order: doctor, session, weekday, then today's end time. It then matches or
 * registers the patient under an advisory lock and refuses a duplicate open booking. Only after
 * that does it hand token numbering to the outpatient booking code, auditing each record it
 * creates.
 */
#include "modules/public/public_procedures.hpp"

#include <chrono>
#include <cstdio>

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/dhaka_time.hpp"
#include "core/money.hpp"
#include "modules/outpatient/booking.hpp"
#include "modules/patients/numbering.hpp"

namespace vhms::public_site {
namespace {

// SQL sort key that puts the week in Saturday-first order. The surrounding query must alias its
// schedule table as s for this to bind. Any value outside the six named days, FRIDAY included,
// sorts last as 6.
constexpr std::string_view kSaturdayFirst =
    "CASE s.day_of_week WHEN 'SATURDAY' THEN 0 WHEN 'SUNDAY' THEN 1 WHEN 'MONDAY' THEN 2 WHEN 'TUESDAY' THEN 3 "
    "WHEN 'WEDNESDAY' THEN 4 WHEN 'THURSDAY' THEN 5 ELSE 6 END";

// The single shape every booking refusal takes, so a page can show `error` whenever `success` is
// false.
Json refusal(std::string message) { return {{"success", false}, {"error", std::move(message)}}; }

// Each query returns one JSON value. A null or non-array result becomes [], so callers always
// receive a list.
Json list_or_empty(const db::Result& r) {
    Json list = db::scalar_json(r);
    return list.is_array() ? list : Json::array();
}

// "14:05" in Dhaka now.
std::string dhaka_clock_now() {
    const auto now = std::chrono::system_clock::now() + kDhakaOffset;
    const auto since_midnight = now - std::chrono::floor<std::chrono::days>(now);
    // The remainder after flooring to whole days is the local time of day. For example, 845
    // minutes gives 845/60 = 14 and 845%60 = 5, which is written zero-padded as "14:05".
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(since_midnight).count();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return buf;
}

// Runs of blanks become one, so "Rahima  Begum" and "Rahima Begum" are the same person.
std::string collapse_blanks(std::string_view name) {
    std::string out;
    bool blank = false;
    for (char c : name) {
        // Blanks are only noted here. A single space is written before the next visible character,
        // so leading and trailing runs vanish and any inner run of spaces or tabs becomes one
        // space: "  Rahima \t Begum " gives "Rahima Begum".
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Result of match_or_register. registered_now records whether the record was created in this call,
// which decides whether its code may be shown back to the visitor.
struct PatientChoice {
    std::string id;
    std::string code;
    bool registered_now = false;
};

// A phone number alone never opens someone else's record, it starts a new one (families share
// phones); a record is reused only when it carries the name typed too.
PatientChoice match_or_register(ActionContext& ctx, const OnlineBookingInput& in) {
    auto& tx = ctx.tx;
    const std::string& org = ctx.org_id();
    // The typed name is normalised the same way the SQL below normalises stored names, so the
    // comparison ignores blank runs and letter case on both sides.
    const std::string name = collapse_blanks(in.patient_name);
    // Two bookings for the same phone at once must not both register the same person.
    tx.exec("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", "online-patient:" + org + ":" + in.patient_phone);
    // The transaction-level lock, keyed on organisation and phone, is held until commit. A second
    // booking for that phone therefore waits and then sees the first one's new row. When several
    // records match, the earliest created (then lowest id) is reused.
    auto found = tx.exec(
        "SELECT id, patient_code FROM patients WHERE organization_id = $1 AND NOT is_deleted AND normalized_phone = $2 "
        "AND lower(regexp_replace(btrim(full_name), '\\s+', ' ', 'g')) = lower($3) ORDER BY created_at, id LIMIT 1",
        org, in.patient_phone, name);
    if (!found.empty()) return {found[0].str(0), found[0].str(1), false};

    // Code and serial come from the patients numbering helpers inside this same transaction,
    // before the insert that uses them.
    const std::string code = patients::next_patient_code(tx, org);
    const std::string serial = patients::next_registration_serial(tx, org);
    // The phone goes into both phone and normalized_phone exactly as given, and normalized_phone
    // is what the lookup above matches against.
    auto inserted = tx.exec(
        "INSERT INTO patients (organization_id, patient_code, registration_serial, full_name, phone, normalized_phone, "
        " gender, age) VALUES ($1, $2, $3, $4, $5, $5, $6, $7) RETURNING id",
        org, code, serial, name, in.patient_phone, in.patient_gender, in.patient_age);
    const std::string id = inserted[0].str(0);
    // Only a newly created record is audited here, with source ONLINE among its values; a matched
    // record is reused silently.
    ctx.audit({.module = "PATIENT", .action = "CREATE", .entity_type = "patient", .entity_id = id,
               .new_values = {{"patient_code", code}, {"registration_serial", serial}, {"full_name", name},
                              {"phone", in.patient_phone}, {"source", "ONLINE"}}});
    return {id, code, true};
}

}  // namespace

// The department name falls back to 'General Medicine' when no department row joins. The slug
// comes from the public view and stays null for a department the view does not list. Only active
// sessions are nested, Saturday first and then by start time. Doctors with the same name sort by
// id, so the order is stable.
Json get_public_doctors_directory(db::Transaction& tx, std::string_view org_id) {
    return list_or_empty(tx.exec(
        "SELECT coalesce(json_agg(x ORDER BY x.full_name, x.id), '[]'::json) FROM ("
        " SELECT d.id, d.full_name, d.degrees, d.designation, d.specialization, d.room_number, d.opd_fee, "
        "  d.avatar_url, d.public_bio, coalesce(dep.name, 'General Medicine') AS department_name, "
        "  v.slug AS department_slug, "
        "  coalesce((SELECT json_agg(json_build_object('day_of_week', s.day_of_week, 'start_time', s.start_time, "
        "     'end_time', s.end_time, 'is_active', s.is_active) ORDER BY " +
            std::string(kSaturdayFirst) +
            ", s.start_time) "
            "    FROM doctor_schedules s WHERE s.doctor_id = d.id AND s.organization_id = d.organization_id "
            "    AND s.is_active), '[]'::json) AS schedules "
            " FROM doctors d "
            " LEFT JOIN departments dep ON dep.id = d.department_id "
            " LEFT JOIN public_departments_view v ON v.id = d.department_id "
            " WHERE d.organization_id = $1 AND d.is_active) x",
        org_id));
}

Json get_public_doctor_schedules(db::Transaction& tx, std::string_view org_id, std::string_view doctor_id) {
    // A non-UUID id returns [] before the query, where the ::uuid cast would otherwise raise an
    // error.
    if (!args::is_uuid(doctor_id)) return Json::array();
    // The lateral room takes the session's own room, else the doctor's, else an empty string. The
    // label adds "(Room: …)" only when that room is non-empty, for example "SATURDAY: 17:00 -
    // 20:00 (Room: 204)", with times as the database renders them. Joining on d.is_active drops an
    // inactive doctor's sessions.
    return list_or_empty(tx.exec(
        "SELECT coalesce(json_agg(json_build_object('id', s.id, 'day_of_week', s.day_of_week, "
        "  'start_time', s.start_time, 'end_time', s.end_time, 'max_tokens', s.max_tokens, 'room_number', r.room, "
        "  'slot_label', s.day_of_week || ': ' || s.start_time || ' - ' || s.end_time || "
        "   CASE WHEN r.room <> '' THEN ' (Room: ' || r.room || ')' ELSE '' END) ORDER BY " +
            std::string(kSaturdayFirst) +
            ", s.start_time), '[]'::json) "
            "FROM doctor_schedules s JOIN doctors d ON d.id = s.doctor_id AND d.is_active "
            "CROSS JOIN LATERAL (SELECT coalesce(nullif(s.room_number, ''), d.room_number, '') AS room) r "
            "WHERE s.organization_id = $1 AND s.doctor_id = $2::uuid AND s.is_active",
        org_id, doctor_id));
}

// Returns only what the public view exposes, ordered by name and then id.
Json get_public_departments(db::Transaction& tx, std::string_view org_id) {
    return list_or_empty(
        tx.exec("SELECT coalesce(json_agg(json_build_object('id', id, 'name', name, 'slug', slug, "
                " 'description', description) ORDER BY name, id), '[]'::json) "
                "FROM public_departments_view WHERE organization_id = $1",
                org_id));
}

// The inner query keeps at most 300 rows: called tokens by most recent call, then the rest by
// token number. json_agg re-sorts those rows the same way, with created_at breaking ties between
// equal tokens. Queue states map to the public words calling, serving and waiting; all other
// states are already removed by the filter.
Json get_public_live_queue(db::Transaction& tx, std::string_view org_id) {
    // Tokens booked ahead for a later day are not in today's hall; unfinished ones from earlier
    // days stay, as they do at the desk.
    auto r = tx.exec(
        "SELECT coalesce(json_agg(json_build_object('id', q.id, 'doctor_name', q.doctor_name, "
        "  'room_number', q.room_number, 'token_number', q.token_number, 'status', q.status, 'called_at', q.called_at) "
        "  ORDER BY q.calling_since DESC NULLS LAST, q.token_number, q.created_at), '[]'::json) FROM ("
        " SELECT w.id, coalesce(d.full_name, 'Doctor') AS doctor_name, "
        "  coalesce(nullif(w.room_number, ''), d.room_number, '') AS room_number, w.token_number, "
        "  CASE w.queue_status WHEN 'CALLED' THEN 'calling' WHEN 'IN_ROOM' THEN 'serving' ELSE 'waiting' END AS status, "
        "  w.called_at, CASE WHEN w.queue_status = 'CALLED' THEN w.called_at END AS calling_since, w.created_at "
        " FROM waiting_queue w JOIN appointments a ON a.id = w.appointment_id "
        " LEFT JOIN doctors d ON d.id = w.doctor_id "
        " WHERE w.organization_id = $1 AND w.queue_status IN ('WAITING', 'CALLED', 'IN_ROOM') "
        "  AND a.appointment_date <= $2::date "
        " ORDER BY CASE WHEN w.queue_status = 'CALLED' THEN w.called_at END DESC NULLS LAST, w.token_number "
        " LIMIT 300) q",
        org_id, dhaka_date_string());
    return {{"queue", list_or_empty(r)}};
}

// Starts from a not-found record and fills it in only on a match. Every early return therefore
// still carries all keys, with found false and the raw query echoed in token_number.
Json get_public_token_status(db::Transaction& tx, std::string_view org_id, std::string_view token_query,
                             std::string_view p_date) {
    Json out = {{"success", true},         {"found", false},         {"token_number", std::string(token_query)},
                {"status", nullptr},       {"status_label", nullptr}, {"doctor_name", nullptr},
                {"room_number", nullptr},  {"queue_ahead", nullptr},  {"has_other_date", false},
                {"scheduled_date", nullptr}, {"error", nullptr}};
    // Tokens are plain serial numbers; anything else cannot name one. Each chamber counts its
    // own, so a number may be several tokens today: the open one booked last is meant.
    std::string digits(token_query);
    // Allowing at most six digits keeps stol within range, so the parse cannot throw. "0042"
    // becomes 42 and is echoed back as "42" when found.
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return out;
    const long token = std::stol(digits);
    const std::string date = p_date.empty() ? dhaka_date_string() : std::string(p_date);

    // Booleans sort false before true, so DESC puts open tokens (waiting, called, in room) ahead
    // of closed ones, then the newest. queue_ahead counts waiting or called tokens of the same
    // doctor and date with a smaller number. With 3 and 5 waiting and 4 in the room, asking for 6
    // gives 2.
    auto r = tx.exec(
        "SELECT w.token_number, w.queue_status, coalesce(d.full_name, 'Doctor'), "
        " coalesce(nullif(w.room_number, ''), d.room_number, ''), "
        " (SELECT count(*) FROM waiting_queue o JOIN appointments oa ON oa.id = o.appointment_id "
        "   WHERE o.organization_id = w.organization_id AND o.doctor_id = w.doctor_id "
        "   AND oa.appointment_date = a.appointment_date AND o.queue_status IN ('WAITING', 'CALLED') "
        "   AND o.token_number < w.token_number) "
        "FROM waiting_queue w JOIN appointments a ON a.id = w.appointment_id LEFT JOIN doctors d ON d.id = w.doctor_id "
        "WHERE w.organization_id = $1 AND w.token_number = $2 AND a.appointment_date = $3::date "
        "ORDER BY w.queue_status IN ('WAITING', 'CALLED', 'IN_ROOM') DESC, w.created_at DESC LIMIT 1",
        org_id, token, date);
    if (r.empty()) {
        // Nothing was found on that date, so this looks for the nearest later, still-waiting
        // appointment with the same token number. found stays false; only has_other_date and
        // scheduled_date tell the page where that booking is.
        auto later = tx.exec(
            "SELECT a.appointment_date::text FROM appointments a WHERE a.organization_id = $1 AND a.token_number = $2 "
            "AND a.appointment_date > $3::date AND a.status = 'WAITING' ORDER BY a.appointment_date LIMIT 1",
            org_id, token, date);
        if (!later.empty()) {
            out["has_other_date"] = true;
            out["scheduled_date"] = later[0].str(0);
        }
        return out;
    }
    struct Public {
        std::string_view queue_status, status, label;
    };
    // Maps internal queue states to the public status and label. A state not listed here leaves
    // both null, while found still becomes true.
    static constexpr Public kStatuses[] = {
        {"WAITING", "waiting", "Waiting in Queue"},       {"CALLED", "calling", "Now Calling"},
        {"IN_ROOM", "serving", "In Consultation Room"},   {"COMPLETED", "done", "Consultation Completed"},
        {"SKIPPED", "skipped", "Skipped / Cancelled"},
    };
    const std::string queue_status = r[0].str(1);
    for (const auto& s : kStatuses) {
        if (s.queue_status != queue_status) continue;
        out["status"] = s.status;
        out["status_label"] = s.label;
    }
    out["found"] = true;
    out["token_number"] = std::to_string(r[0].i64(0));
    out["doctor_name"] = r[0].str(2);
    out["room_number"] = r[0].str(3);
    // A position is given only while waiting; for any other state queue_ahead stays null.
    if (queue_status == "WAITING") out["queue_ahead"] = r[0].i64(4);
    out["scheduled_date"] = date;
    return out;
}

Json book_online_appointment(ActionContext& ctx, const OnlineBookingInput& in) {
    auto& tx = ctx.tx;
    const std::string& org = ctx.org_id();
    // Each check refuses with a message a visitor can read. Malformed ids are refused here, before
    // they reach a ::uuid cast.
    if (!args::is_uuid(in.doctor_id)) return refusal("Selected doctor is inactive or unavailable.");
    auto doctor = tx.exec(
        "SELECT full_name, room_number, opd_fee FROM doctors WHERE id = $1::uuid AND organization_id = $2 AND is_active",
        in.doctor_id, org);
    if (doctor.empty()) return refusal("Selected doctor is inactive or unavailable.");
    if (!args::is_uuid(in.schedule_id)) return refusal("Selected chamber session is not available.");
    auto schedule = tx.exec(
        "SELECT day_of_week, end_time FROM doctor_schedules "
        "WHERE id = $1::uuid AND doctor_id = $2::uuid AND organization_id = $3 AND is_active",
        in.schedule_id, in.doctor_id, org);
    if (schedule.empty()) return refusal("Selected chamber session is not available.");
    // The Dhaka weekday of the chosen date must equal the session's day_of_week text exactly.
    const std::string weekday = dhaka_weekday(in.appointment_date);
    if (schedule[0].str(0) != weekday)
        return refusal("Selected schedule does not match the consultation day of week (" + weekday +
                       "). Please pick a valid slot.");
    // A same-day booking is refused once the session's end time is at or before the current Dhaka
    // clock. The two are compared as text, which orders zero-padded clock strings in time order:
    // an end of "13:00" is at or before a now of "14:05", so that booking is refused.
    if (in.appointment_date == dhaka_date_string() && schedule[0].str(1) <= dhaka_clock_now())
        return refusal("Today's session of this chamber has already ended. Please pick another date or slot.");

    // Matching or registering comes before the duplicate check because that check needs the
    // patient id.
    const PatientChoice patient = match_or_register(ctx, in);
    // Only a WAITING booking for the same patient, doctor and date blocks a new one.
    auto held = tx.exec(
        "SELECT 1 FROM appointments WHERE organization_id = $1 AND patient_id = $2::uuid "
        "AND doctor_id = $3::uuid AND appointment_date = $4::date AND status = 'WAITING' LIMIT 1",
        org, patient.id, in.doctor_id, in.appointment_date);
    // Whoever typed a name and a phone learns only that a booking exists, not its token.
    if (!held.empty())
        return refusal("A serial is already booked for this patient with this doctor on " + in.appointment_date +
                       ". Check it on the token status page, or ask at the reception desk.");

    outpatient::BookingRequest request;
    request.organization_id = org;
    request.patient_id = patient.id;
    request.doctor_id = in.doctor_id;
    request.schedule_id = in.schedule_id;
    request.appointment_date = in.appointment_date;
    request.source = "ONLINE";
    request.notes = in.notes;
    outpatient::Booking booking;
    // Refusals from the desk's numbering arrive as ActionError and are turned into the same
    // refusal shape; any other exception propagates.
    try {
        booking = outpatient::book_appointment(tx, request);
    } catch (const ActionError& e) {
        return refusal(e.what());
    }
    ctx.audit({.module = "APPOINTMENT", .action = "CREATE", .entity_type = "appointment",
               .entity_id = booking.appointment_id,
               .new_values = {{"tokenNumber", booking.token_number},
                              {"doctorId", in.doctor_id},
                              {"patientId", patient.id},
                              {"appointmentDate", in.appointment_date},
                              {"source", "ONLINE"}}});
    // A fee that does not parse is reported as zero instead of failing the booking.
    const Money fee = Money::parse(doctor[0].str(2)).value_or(Money{});
    return {{"success", true},
            {"error", nullptr},
            {"appointment_id", booking.appointment_id},
            {"token_number", booking.token_number},
            // An existing record's code is not told to whoever typed its name and phone.
            {"patient_code", patient.registered_now ? patient.code : std::string()},
            {"appointment_date", in.appointment_date},
            {"doctor_name", doctor[0].str(0)},
            {"room_number", booking.room_number},
            {"opd_fee", fee.to_double()}};
}

Json submit_public_contact_inquiry(ActionContext& ctx, const ContactInquiryInput& in) {
    // An empty client address is stored as NULL through nullif.
    auto inserted = ctx.tx.exec(
        "INSERT INTO public_contact_inquiries (organization_id, name, phone, email, subject, message, client_ip) "
        "VALUES ($1, $2, $3, $4, $5, $6, nullif($7, '')) RETURNING id",
        ctx.org_id(), in.name, in.phone, in.email, in.subject, in.message, ctx.client.ip_address);
    return {{"success", true}, {"inquiry_id", inserted[0].str(0)}};
}

Json get_emergency_triage_visits(db::Transaction& tx, std::string_view org_id) {
    // The inner query picks the 20 newest active emergency visits. json_agg repeats the order
    // because aggregation is not guaranteed to keep the subquery's order.
    return list_or_empty(tx.exec(
        "SELECT coalesce(json_agg(json_build_object('id', v.id, 'visit_number', v.visit_number, "
        " 'triage_priority', v.triage_priority, 'chief_complaint', v.chief_complaint, 'admitted_at', v.admitted_at, "
        " 'status', v.status) ORDER BY v.admitted_at DESC, v.id), '[]'::json) FROM ("
        " SELECT id, visit_number, triage_priority, chief_complaint, admitted_at, status FROM patient_visits "
        " WHERE organization_id = $1 AND visit_type = 'EMERGENCY' AND status = 'ACTIVE' "
        " ORDER BY admitted_at DESC, id LIMIT 20) v",
        org_id));
}

}  // namespace vhms::public_site
