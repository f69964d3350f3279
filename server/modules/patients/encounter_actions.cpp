/*
 * Action handlers that record a patient's outpatient visit, vital signs and clinical notes inside
 * the caller's transaction. Each handler reads trimmed fields from its JSON arguments and
 * validates them. It then checks that every referenced patient, visit, department or doctor
 * belongs to ctx.org_id(), inserts one row, writes an audit entry and returns the stored row
 * through action_ok. Invalid input is answered with action_fail, while a missing permission throws
 * ActionError from require_any_permission.
 */
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/log.hpp"
#include "modules/patients/numbering.hpp"
#include "modules/patients/patient_actions.hpp"
#include "modules/patients/patient_rules.hpp"

namespace vhms::patients {
namespace {
// Gives the trimmed text, or nullopt. A blank or whitespace-only value counts as absent, so "  "
// for departmentId means no department.
std::optional<std::string> field(const Json& a, std::string_view name) {
    if (auto v = args::text(a, name)) {
        std::string t = trim(*v);
        if (!t.empty()) return t;
    }
    return std::nullopt;
}

// False for a missing id, a non-UUID, a deleted patient or another organisation's patient. The
// UUID test runs first, so the `::uuid` cast never sees malformed text.
bool patient_in_org(ActionContext& ctx, const std::optional<std::string>& id) {
    return id && args::is_uuid(*id) &&
           !ctx.tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted", *id,
                        ctx.org_id())
                .empty();
}

bool active_row(ActionContext& ctx, const char* sql, const std::string& id) {
    // sql must take the id as $1 and the organisation as $2. Checking the UUID first keeps a
    // malformed id from reaching the cast.
    return args::is_uuid(id) && !ctx.tx.exec(sql, id, ctx.org_id()).empty();
}

// Whole-number readings are read as integers and widened to double, so every vital sits in
// VitalsInput's one type. Fractional ones are read as numbers.
std::optional<double> reading(const Json& a, std::string_view name, bool whole) {
    if (whole) {
        const auto v = args::integer(a, name);
        return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
    }
    return args::number(a, name);
}
}  // namespace

void require_any_permission(const ActionContext& ctx, std::initializer_list<std::string_view> keys,
                            const char* refusal) {
    // Passes when any one of the keys is held. An empty key list always throws.
    for (const auto key : keys)
        if (ctx.has_permission(key)) return;
    throw ActionError(refusal);
}

Json register_opd_encounter(ActionContext& ctx, const Json& a) {
    const auto patient_id = field(a, "patientId");
    const auto department_id = field(a, "departmentId");
    const auto doctor_id = field(a, "doctorId");
    const auto complaint = field(a, "chiefComplaint");
    // A missing or blank priority becomes "NORMAL" before it is validated.
    const std::string priority = field(a, "priority").value_or("NORMAL");
    if (!is_visit_priority(priority)) return action_fail("Invalid priority: expected NORMAL, URGENT or CRITICAL.");
    // A missing patientId also fails here, with the same "not found" text.
    if (!patient_in_org(ctx, patient_id)) return action_fail("Patient not found in your organization.");
    if (department_id &&
        !active_row(ctx, "SELECT 1 FROM departments WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                    *department_id))
        return action_fail("Selected department is inactive or unavailable.");
    if (doctor_id && !active_row(ctx, "SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                                 *doctor_id))
        return action_fail("Selected doctor is inactive or unavailable.");

    std::string number;
    try {
        number = generate_visit_number(ctx.tx, ctx.org_id(), "OPD");
    } catch (const db::DbError& e) {
        // Retryable and timeout errors are rethrown instead of being turned into a failure reply.
        // Any other numbering error is logged and refused.
        if (db::is_retryable(e) || db::is_timeout(e)) throw;
        log::error("[registerOpdEncounterAction] visit number", {{"error", e.what()}});
        return action_fail("Failed to allocate atomic OPD visit number.");
    }
    // Department, doctor and complaint are bound as null when absent; admitted_at is the insert
    // time.
    const auto r = ctx.tx.exec(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, status, department_id, "
        " doctor_id, chief_complaint, priority, admitted_at, created_by) "
        "VALUES ($1, $2::uuid, $3, 'OPD', 'ACTIVE', $4::uuid, $5::uuid, $6, $7, now(), $8) RETURNING *",
        ctx.org_id(), *patient_id, number, department_id, doctor_id, complaint, priority, ctx.user_id());
    Json visit = db::row_json(r, 0);
    ctx.audit({"APPOINTMENT", "CREATE", "visit", visit["id"].get<std::string>(), nullptr,
               {{"visit_number", number}, {"visit_type", "OPD"}, {"patient_id", *patient_id}}});
    return action_ok({{"visit", std::move(visit)}});
}

Json record_vitals(ActionContext& ctx, const Json& a) {
    // Permission is checked before any input, so an unauthorised caller gets the refusal whatever
    // they send.
    require_any_permission(ctx, {"patients.edit", "nursing.manage", "opd.consult"},
                           "403 Forbidden: Insufficient permissions to record vitals.");
    VitalsInput v;
    v.systolic_bp = reading(a, "systolicBp", true);
    v.diastolic_bp = reading(a, "diastolicBp", true);
    v.pulse_rate = reading(a, "pulseRate", true);
    v.temperature_c = reading(a, "temperatureC", false);
    v.respiratory_rate = reading(a, "respiratoryRate", true);
    v.spo2_pct = reading(a, "spo2Pct", true);
    v.weight_kg = reading(a, "weightKg", false);
    v.height_cm = reading(a, "heightCm", false);
    // Out-of-range values are reported before the "at least one" rule, so a bad reading is named
    // even when it is the only one.
    if (auto e = vitals_error(v)) return action_fail(*e);
    if (!v.systolic_bp && !v.diastolic_bp && !v.pulse_rate && !v.temperature_c && !v.respiratory_rate && !v.spo2_pct &&
        !v.weight_kg && !v.height_cm)
        return action_fail("At least one vital sign is required.");

    const auto visit_id = field(a, "visitId");
    // The visit's patient is read from the stored visit row, not taken from the arguments.
    if (!visit_id || !args::is_uuid(*visit_id)) return action_fail("Visit not found in your organization.");
    const auto visit = ctx.tx.exec("SELECT patient_id FROM patient_visits WHERE id = $1::uuid AND organization_id = $2",
                                   *visit_id, ctx.org_id());
    if (visit.empty()) return action_fail("Visit not found in your organization.");

    // Converts back for the int columns. The values came from args::integer, so the truncation
    // loses nothing.
    const auto as_int = [](const std::optional<double>& d) {
        return d ? std::optional<std::int64_t>(static_cast<std::int64_t>(*d)) : std::nullopt;
    };
    const auto r = ctx.tx.exec(
        "INSERT INTO vital_signs (organization_id, patient_id, visit_id, systolic_bp, diastolic_bp, pulse_rate, "
        " temperature_c, respiratory_rate, spo2_pct, weight_kg, height_cm, recorded_by) "
        "VALUES ($1, $2::uuid, $3::uuid, $4::int, $5::int, $6::int, $7::numeric, $8::int, $9::int, $10::numeric, "
        " $11::numeric, $12) RETURNING *",
        ctx.org_id(), visit[0].str(0), *visit_id, as_int(v.systolic_bp), as_int(v.diastolic_bp), as_int(v.pulse_rate),
        v.temperature_c, as_int(v.respiratory_rate), as_int(v.spo2_pct), v.weight_kg, v.height_cm, ctx.user_id());
    Json vitals = db::row_json(r, 0);
    // The audit's new value is the whole stored row.
    ctx.audit({"PATIENT", "CREATE", "vital_signs", vitals["id"].get<std::string>(), nullptr, vitals});
    return action_ok({{"vitals", std::move(vitals)}});
}

Json create_clinical_note(ActionContext& ctx, const Json& a) {
    require_any_permission(ctx, {"opd.consult", "nursing.manage", "ipd.manage", "patients.edit"},
                           "403 Forbidden: Clinical note authoring permission required.");
    const auto content = field(a, "noteContent");
    // utf8_length counts characters rather than bytes, so one multibyte character still fails the
    // two-character minimum.
    if (!content || utf8_length(*content) < 2) return action_fail("Clinical note content cannot be empty.");
    const auto patient_id = field(a, "patientId");
    if (!patient_in_org(ctx, patient_id)) return action_fail("Patient not found in your organization.");
    const auto visit_id = field(a, "visitId");
    // The visit is optional, but a given one must be a UUID and belong to both this organisation
    // and this patient.
    if (visit_id && (!args::is_uuid(*visit_id) ||
                     ctx.tx.exec("SELECT 1 FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 "
                                 "AND patient_id = $3::uuid",
                                 *visit_id, ctx.org_id(), *patient_id)
                         .empty()))
        return action_fail("Visit not found in your organization.");
    std::string note_type = field(a, "noteType").value_or("GENERAL");
    // Upper-cases ASCII letters only: "progress" becomes "PROGRESS", and other bytes are left as
    // they are.
    for (auto& c : note_type)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // author_name falls back to "Hospital Staff" when the session has no email.
    const std::string author = ctx.session.email.empty() ? "Hospital Staff" : ctx.session.email;
    const auto r = ctx.tx.exec(
        "INSERT INTO clinical_notes (organization_id, patient_id, visit_id, note_type, note_content, author_id, "
        " author_name) VALUES ($1, $2::uuid, $3::uuid, $4, $5, $6, $7) RETURNING *",
        ctx.org_id(), *patient_id, visit_id, note_type, *content, ctx.user_id(), author);
    Json note = db::row_json(r, 0);
    ctx.audit({"PATIENT", "CREATE", "clinical_note", note["id"].get<std::string>(), nullptr,
               {{"patient_id", *patient_id}, {"note_type", note_type}}});
    return action_ok({{"note", std::move(note)}});
}

}  // namespace vhms::patients
