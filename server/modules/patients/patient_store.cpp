/*
 * Reads and writes a patient's row and its companion rows (identity number, present address,
 * primary emergency contact) inside the caller's transaction, passing the organisation id to every
 * statement. The companion writers are upserts, so calling them again overwrites rather than
 * duplicates. fill_missing_demographics decides in SQL which fields are empty, then mirrors a
 * written address into the companion address row.
 */
#include "modules/patients/patient_store.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"

namespace vhms::patients {

std::optional<Json> load_patient(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                                 bool include_deleted) {
    // Checked before the $1::uuid cast, because PostgreSQL raises an error on a malformed uuid
    // instead of returning no row.
    if (!args::is_uuid(patient_id)) return std::nullopt;
    // With $3 true, deleted rows come through as well; with $3 false, only rows whose is_deleted
    // is false are returned.
    const auto r = tx.exec(
        "SELECT * FROM patients WHERE id = $1::uuid AND organization_id = $2 AND ($3 OR NOT is_deleted)",
        patient_id, organization_id, include_deleted);
    if (r.empty()) return std::nullopt;
    return db::row_json(r, 0);
}

void save_nid_identification(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                             std::string_view digits) {
    // On conflict only the number and the timestamp change, so an existing row keeps its
    // is_verified value; only a new row starts unverified.
    tx.exec(
        "INSERT INTO patient_identifications (organization_id, patient_id, id_type, id_number, is_verified) "
        "VALUES ($1, $2, 'NID', $3, false) "
        "ON CONFLICT (patient_id, id_type) DO UPDATE SET id_number = EXCLUDED.id_number, updated_at = now()",
        organization_id, patient_id, digits);
}

void save_present_address(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                          std::string_view street_address) {
    tx.exec(
        "INSERT INTO patient_addresses (organization_id, patient_id, address_type, street_address) "
        "VALUES ($1, $2, 'PRESENT', $3) "
        "ON CONFLICT (patient_id, address_type) DO UPDATE SET street_address = EXCLUDED.street_address, "
        "updated_at = now()",
        organization_id, patient_id, street_address);
}

std::vector<std::string> fill_missing_demographics(db::Transaction& tx, std::string_view organization_id,
                                                   std::string_view patient_id,
                                                   const std::optional<std::string>& address,
                                                   std::optional<std::int64_t> age) {
    // The CTE locks the living patient row and records which fields were empty before the update.
    // The UPDATE matches only when at least one field will actually change, and RETURNING reports
    // each flag. Example: address "x" (length 1), age 30 given and a dob on record give no_address
    // true and no_age false, so only the address is written.
    const auto r = tx.exec(
        "WITH before AS (SELECT id, length(btrim(coalesce(address, ''))) < 2 AS no_address, "
        "  age IS NULL AND dob IS NULL AS no_age FROM patients "
        "  WHERE organization_id = $1 AND id = $2::uuid AND NOT is_deleted FOR UPDATE) "
        "UPDATE patients p SET "
        " address = CASE WHEN b.no_address AND $3::text IS NOT NULL THEN $3 ELSE p.address END, "
        " age = CASE WHEN b.no_age AND $4::int IS NOT NULL THEN $4::int ELSE p.age END, updated_at = now() "
        "FROM before b WHERE p.id = b.id AND ((b.no_address AND $3::text IS NOT NULL) OR (b.no_age AND $4::int IS NOT NULL)) "
        "RETURNING b.no_address AND $3::text IS NOT NULL, b.no_age AND $4::int IS NOT NULL",
        organization_id, patient_id, address, age);
    std::vector<std::string> written;
    // No row comes back when the patient is missing or deleted, or when there is nothing to fill.
    if (r.empty()) return written;
    if (r[0].boolean(0)) {
        written.emplace_back("address");
        // The first flag includes $3 IS NOT NULL, so address holds a value here.
        save_present_address(tx, organization_id, patient_id, *address);
    }
    if (r[0].boolean(1)) written.emplace_back("age");
    return written;
}

void save_emergency_contact(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                            std::string_view name, std::string_view relationship, std::string_view phone) {
    tx.exec(
        "INSERT INTO patient_contacts (organization_id, patient_id, contact_name, relationship, phone, "
        "is_primary_emergency) VALUES ($1, $2, $3, $4, $5, true) "
        "ON CONFLICT (patient_id) WHERE is_primary_emergency DO UPDATE SET contact_name = EXCLUDED.contact_name, "
        "relationship = EXCLUDED.relationship, phone = EXCLUDED.phone, updated_at = now()",
        organization_id, patient_id, name, relationship.empty() ? std::string_view("Guardian") : relationship, phone);
}

// SQLSTATE 23505 is PostgreSQL's unique violation. The constraint name in the message narrows it
// to the identity-number index; exceptions of any other type give false.
bool is_duplicate_nid_violation(const std::exception& e) {
    const auto* db_error = dynamic_cast<const db::DbError*>(&e);
    return db_error && db_error->sqlstate() == "23505" &&
           std::string_view(db_error->what()).find("patients_nid_key") != std::string_view::npos;
}

}  // namespace vhms::patients
