/*
 * Handles an edit of an existing patient record inside the caller's organisation. It checks
 * permission and reads every argument, trimmed, into a NewPatientInput. It validates the name,
 * phone and other fields, locks the live row with FOR UPDATE and rewrites it. It then brings the
 * NID, present-address and emergency-contact side tables into line with the new values. The before
 * and after rows, cut down to six fields, go to the audit log, and the updated row is returned;
 * all statements run in ctx.tx.
 */
#include "core/args.hpp"
#include "core/bd_phone.hpp"
#include "core/db/json_rows.hpp"
#include "modules/patients/intake_errors.hpp"
#include "modules/patients/intake_input.hpp"
#include "modules/patients/patient_actions.hpp"
#include "modules/patients/patient_store.hpp"

namespace vhms::patients {
namespace {
// Trims the text that args::text gives for the argument. Anything it gives no text for, and any
// value that is blank after trimming, becomes nullopt, so a blank field clears its column rather
// than storing whitespace.
std::optional<std::string> field(const Json& a, std::string_view name) {
    if (auto v = args::text(a, name)) {
        std::string t = trim(*v);
        if (!t.empty()) return t;
    }
    return std::nullopt;
}

// Builds the audit view of a row. Keys the row lacks are written as null, so the before and after
// entries always carry the same six keys.
Json audited_fields(const Json& row) {
    Json out = Json::object();
    for (const char* key : {"full_name", "phone", "gender", "blood_group", "address", "nid"})
        out[key] = row.contains(key) ? row[key] : Json(nullptr);
    return out;
}
}  // namespace

Json update_patient(ActionContext& ctx, const Json& a) {
    // Any one of the three permissions is enough.
    require_any_permission(ctx, {"patients.edit", "patients.create", "patients.manage"},
                           "403 Forbidden: patients.edit or patients.create permission required.");
    const auto id = field(a, "patientId");
    if (!id) return action_fail("Patient identifier is required.");

    NewPatientInput p;
    p.given = true;
    // Missing name and phone become empty strings, so they reach the length and phone checks below
    // and are refused there.
    p.full_name = field(a, "fullName").value_or("");
    p.phone = field(a, "phone").value_or("");
    p.alternate_phone = field(a, "alternatePhone");
    p.gender = field(a, "gender");
    p.dob = field(a, "dob");
    p.blood_group = field(a, "bloodGroup");
    p.marital_status = field(a, "maritalStatus");
    p.occupation = field(a, "occupation");
    p.nid = field(a, "nid");
    p.address = field(a, "address");
    p.age = args::integer(a, "age");
    p.guardian_name = field(a, "guardianName");
    p.emergency_name = field(a, "emergencyName");
    p.emergency_phone = field(a, "emergencyPhone");
    p.emergency_relation = field(a, "emergencyRelation");

    if (utf8_length(p.full_name) < 2) return action_fail("Patient full name is required (at least 2 characters).");
    // The phone is stored twice: as entered in phone ($4) and in normalised form in
    // normalized_phone ($5).
    const std::string phone = normalize_bd_phone(p.phone);
    if (!is_valid_normalized_bd_phone(phone))
        return action_fail("A valid 11-digit Bangladeshi mobile number is required (01xxxxxxxxx).");
    if (auto e = patient_fields_error(p)) return action_fail(*e);

    const std::string& org = ctx.org_id();
    // A malformed id gets the same not-found answer as a missing row and never reaches the
    // $1::uuid cast.
    if (!args::is_uuid(*id)) return action_fail("Patient record not found in this hospital organization.");
    // FOR UPDATE holds the row for the rest of the transaction, so `before` is exactly what the
    // UPDATE overwrites. Soft-deleted rows and rows of other organisations count as not found.
    const auto current = ctx.tx.exec(
        "SELECT * FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted FOR UPDATE", *id, org);
    if (current.empty()) return action_fail("Patient record not found in this hospital organization.");
    const Json before = db::row_json(current, 0);

    // Normalises an optional phone and leaves an absent one null.
    const auto normalized = [](const std::optional<std::string>& v) {
        return v ? std::optional(normalize_bd_phone(*v)) : std::nullopt;
    };
    db::Result updated;
    try {
        // Only age and guardian_name keep their stored value when not sent (coalesce). Every other
        // optional column is set to null when its argument is absent. The NID goes to both nid and
        // nid_or_birth_cert, and a missing blood group is stored as "UNKNOWN".
        updated = ctx.tx.exec(
            "UPDATE patients SET full_name = $3, phone = $4, normalized_phone = $5, alternate_phone = $6, "
            " gender = $7, dob = $8::date, blood_group = $9, marital_status = $10, occupation = $11, nid = $12, "
            " nid_or_birth_cert = $12, address = $13, age = coalesce($14::int, age), "
            " guardian_name = coalesce($15, guardian_name), emergency_contact_name = $16, "
            " emergency_contact_phone = $17, emergency_contact_relation = $18, updated_at = now() "
            "WHERE id = $1::uuid AND organization_id = $2 RETURNING *",
            *id, org, p.full_name, p.phone, phone, normalized(p.alternate_phone), p.gender, p.dob,
            p.blood_group.value_or("UNKNOWN"), p.marital_status, p.occupation, p.nid, p.address, p.age,
            p.guardian_name, p.emergency_name, normalized(p.emergency_phone), p.emergency_relation);
    } catch (const db::DbError& e) {
        // A duplicate-NID violation becomes the intake's standard message; any other database
        // error is rethrown.
        if (is_duplicate_nid_violation(e)) return action_fail(intake_error_text("DUPLICATE_NID"));
        throw;
    }
    if (p.nid)
        save_nid_identification(ctx.tx, org, *id, compact_nid(*p.nid));
    else  // a cleared number must stop matching in duplicate screening
        ctx.tx.exec("DELETE FROM patient_identifications WHERE patient_id = $1::uuid AND organization_id = $2 "
                    "AND id_type = 'NID'",
                    *id, org);
    // The address and emergency-contact side tables are written only when a value was sent. A
    // missing relation defaults to "Guardian" and a missing phone to "".
    if (p.address) save_present_address(ctx.tx, org, *id, *p.address);
    if (p.emergency_name)
        save_emergency_contact(ctx.tx, org, *id, *p.emergency_name, p.emergency_relation.value_or("Guardian"),
                               normalized(p.emergency_phone).value_or(""));

    Json after = db::row_json(updated, 0);
    ctx.audit({"PATIENT", "UPDATE", "patient", *id, audited_fields(before), audited_fields(after)});
    return action_ok({{"patient", std::move(after)}});
}

}  // namespace vhms::patients
