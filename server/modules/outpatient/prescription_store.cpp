/*
 * Writes and reads prescriptions for one organisation inside the caller's transaction.
 * create_prescription first resolves a repeated request id to its earlier prescription. It then
 * checks that the patient, the doctor and any visit belong to the organisation and numbers the
 * prescription from a per-day counter. Finally it inserts the header, then all items in one
 * statement. load_prescriptions builds the whole screen record, including items, patient and
 * doctor, as a single JSON array in the database.
 */
#include "modules/outpatient/prescription_store.hpp"

#include "core/action_error.hpp"
#include "core/db/counters.hpp"
#include "core/db/json_rows.hpp"
#include "core/db/submission_lock.hpp"
#include "core/dhaka_time.hpp"

namespace vhms::outpatient {
namespace {

constexpr const char* kInvalidParty = "Invalid patient or doctor identifier.";

std::optional<StoredPrescription> earlier_submission(db::Transaction& tx, std::string_view org,
                                                     const PrescriptionInput& in) {
    // The lock is taken before the lookup, so both the check for an earlier row and the insert
    // that follows come after it in this transaction.
    db::lock_submission(tx, "prescription", org, *in.request_id);
    auto r = tx.exec("SELECT id, patient_id, doctor_id FROM prescriptions WHERE organization_id = $1 AND request_id = $2::uuid",
                     org, *in.request_id);
    if (r.empty()) return std::nullopt;
    // Only patient and doctor are compared. A retry with the same request id but a different
    // diagnosis returns the earlier prescription unchanged.
    if (r[0].str(1) != in.patient_id || r[0].str(2) != in.doctor_id)
        throw ActionError("This request was already used for another prescription.");
    return StoredPrescription{r[0].str(0), true};
}

}  // namespace

StoredPrescription create_prescription(db::Transaction& tx, std::string_view org, std::string_view user_id,
                                       const PrescriptionInput& in) {
    if (in.request_id)
        if (auto earlier = earlier_submission(tx, org, in)) return *earlier;

    // A deleted patient, or a patient or doctor from another organisation, is refused with the
    // same message as an unknown one.
    if (tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted", in.patient_id,
                org)
            .empty() ||
        tx.exec("SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2", in.doctor_id, org).empty())
        throw ActionError(kInvalidParty);
    if (in.visit_id && tx.exec("SELECT 1 FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 "
                               "AND patient_id = $3::uuid",
                               *in.visit_id, org, in.patient_id)
                           .empty())
        throw ActionError("Visit not found for this patient.");

    // The Dhaka day serves both as the counter key and in the printed number, so the number's date
    // and its count refer to the same day.
    const auto day = dhaka_day(std::chrono::system_clock::now());
    const std::string number =
        format_prescription_number(day, db::next_business_number(tx, org, "prescription", format_date(day)));
    // An empty user id stores a NULL created_by through nullif.
    auto header = tx.exec(
        "INSERT INTO prescriptions (organization_id, prescription_number, patient_id, doctor_id, visit_id, "
        " chief_complaints, clinical_findings, diagnosis, investigation_advice, general_advice, followup_date, "
        " request_id, created_by) "
        "VALUES ($1, $2, $3::uuid, $4::uuid, $5::uuid, $6, $7, $8, $9, $10, $11::date, $12::uuid, nullif($13, '')::uuid) "
        "RETURNING id",
        org, number, in.patient_id, in.doctor_id, in.visit_id, in.chief_complaints, in.clinical_findings, in.diagnosis,
        in.investigation_advice, in.general_advice, in.followup_date, in.request_id, user_id);
    const std::string id = header[0].str(0);
    // Items go in through one INSERT from a SELECT over the JSON built by prescription_items_json,
    // whose keys must match the recordset column list here. With no items the statement is
    // skipped.
    if (!in.items.empty())
        tx.exec(
            "INSERT INTO prescription_items (organization_id, prescription_id, medicine_name, generic_name, "
            " dosage_pattern, duration, meal_instruction, special_notes, display_order) "
            "SELECT $1, $2::uuid, i.medicine_name, i.generic_name, i.dosage_pattern, i.duration, i.meal_instruction, "
            " i.special_notes, i.display_order "
            "FROM jsonb_to_recordset($3::jsonb) AS i(medicine_name text, generic_name text, dosage_pattern text, "
            " duration text, meal_instruction text, special_notes text, display_order integer)",
            org, id, prescription_items_json(in.items).dump());
    return {id, false};
}

Json load_prescriptions(db::Transaction& tx, std::string_view org, const PrescriptionQuery& q) {
    // The inner query applies the filters and LIMIT. The outer json_agg repeats the newest-first
    // order because aggregation does not keep subquery order, and coalesce turns no rows into an
    // empty array. A null prescription or patient id disables that filter. Inner joins drop any
    // prescription whose patient or doctor row is missing.
    auto r = tx.exec(
        "SELECT coalesce(json_agg(x ORDER BY x.created_at DESC, x.id DESC), '[]'::json) FROM ("
        " SELECT p.id, p.organization_id, p.prescription_number, p.patient_id, p.doctor_id, p.visit_id, "
        "  p.chief_complaints, p.clinical_findings, p.diagnosis, p.investigation_advice, p.general_advice, "
        "  p.followup_date, p.created_by, p.created_at, "
        "  (SELECT coalesce(json_agg(json_build_object('id', i.id, 'prescription_id', i.prescription_id, "
        "     'medicine_name', i.medicine_name, 'generic_name', i.generic_name, 'dosage_pattern', i.dosage_pattern, "
        "     'duration', i.duration, 'meal_instruction', i.meal_instruction, 'special_notes', i.special_notes, "
        "     'display_order', i.display_order) ORDER BY i.display_order), '[]'::json) "
        "   FROM prescription_items i WHERE i.prescription_id = p.id) AS items, "
        "  json_build_object('id', pt.id, 'patient_code', pt.patient_code, 'full_name', pt.full_name, "
        "   'gender', pt.gender, 'phone', pt.phone) AS patient, "
        "  json_build_object('id', d.id, 'full_name', d.full_name, 'degrees', d.degrees, 'designation', d.designation, "
        "   'specialization', d.specialization, 'bmdc_reg_number', d.bmdc_reg_number, 'room_number', d.room_number) "
        "   AS doctor "
        " FROM prescriptions p "
        " JOIN patients pt ON pt.id = p.patient_id "
        " JOIN doctors d ON d.id = p.doctor_id "
        " WHERE p.organization_id = $1 AND ($2::uuid IS NULL OR p.id = $2::uuid) "
        "  AND ($3::uuid IS NULL OR p.patient_id = $3::uuid) "
        " ORDER BY p.created_at DESC, p.id DESC LIMIT $4) x",
        org, q.prescription_id, q.patient_id, q.limit);
    return db::scalar_json(r);
}

}  // namespace vhms::outpatient
