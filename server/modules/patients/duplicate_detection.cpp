/*
 * Screens a new or edited patient against the organisation's existing records, to find likely
 * duplicates. It builds comparison keys from the input once, then runs up to three reads: the
 * identity number against identification rows, the identity number against patient rows, and the
 * phone. Every returned row goes to a DuplicateGrader, which turns it into a graded candidate and
 * a reason. Each read is wrapped in tolerate_failure, so the remaining reads still run when one
 * fails. An exception that escapes the whole check is logged and gives an empty result.
 */
#include "modules/patients/duplicate_detection.hpp"

#include "core/log.hpp"
#include "modules/patients/savepoint.hpp"

namespace vhms::patients {
namespace {
// Builds a match from one result row. dob is set only when the row's dob value is present, so the
// grader can tell a missing birth date from a stored one.
PatientMatch match_of(const db::Row& r) {
    PatientMatch p{r.str("id"), r.str("patient_code"), r.str("full_name"), r.str("phone"), r.str("gender"), {}};
    if (const auto dob = r.get("dob")) p.dob = std::string(*dob);
    return p;
}

// The select list all three reads share. Phone and gender are coalesced to empty strings, so str()
// never meets a null. dob is cast to text, so the grader can compare it as a string with the
// input's date.
constexpr const char* kColumns = "p.id, p.patient_code, p.full_name, coalesce(p.phone, '') AS phone, "
                                 "coalesce(p.gender, '') AS gender, p.dob::text AS dob";
}  // namespace

DuplicateResult detect_duplicate_patients(db::Transaction& tx, const DuplicateInput& in) {
    try {
        const DuplicateKeys keys = duplicate_keys(in);
        DuplicateGrader grader(in);
        // An empty compacted NID skips both identity reads, so a blank identity number never
        // matches anything.
        if (!keys.nid.empty()) {
            // Identification rows keep deleted patients on purpose: a record may be restored.
            tolerate_failure(tx, "Duplicate detection NID identification read failed:", [&] {
                const auto rows = tx.exec(
                    std::string("SELECT ") + kColumns + ", i.id_number FROM patient_identifications i "
                    "JOIN patients p ON p.id = i.patient_id "
                    "WHERE i.organization_id = $1 AND p.organization_id = $1 AND i.id_type = 'NID' AND i.id_number = $2 "
                    "ORDER BY p.created_at",
                    in.organization_id, keys.nid);
                // Rows come oldest first by created_at. Each one is graded as an identity match
                // that quotes the identification row's stored number.
                for (int i = 0; i < rows.size(); ++i) grader.add_identity_match(match_of(rows[i]), rows[i].str("id_number"));
            });
            // Reads the patient's own NID column, and unlike the identification read it leaves out
            // deleted patients. A patient found by both reads is still listed only once.
            tolerate_failure(tx, "Duplicate detection NID patient read failed:", [&] {
                const auto rows = tx.exec(
                    std::string("SELECT ") + kColumns + ", p.nid_or_birth_cert FROM patients p "
                    "WHERE p.organization_id = $1 AND NOT p.is_deleted AND p.nid_or_birth_cert = $2 "
                    "ORDER BY p.created_at",
                    in.organization_id, keys.nid);
                for (int i = 0; i < rows.size(); ++i)
                    grader.add_identity_match(match_of(rows[i]), rows[i].str("nid_or_birth_cert"));
            });
        }
        // The phone read runs whether or not an NID was given.
        tolerate_failure(tx, "Duplicate detection phone read failed:", [&] {
            // An empty emergency key is sent as SQL null. `emergency_contact_phone = NULL` is
            // never true, so no row matches on that term.
            const std::optional<std::string> emergency =
                keys.emergency_phone.empty() ? std::nullopt : std::optional(keys.emergency_phone);
            // The normalised key is tested against both normalized_phone and phone, and the typed
            // form against phone. LIMIT 50 caps how many patients sharing one number can come
            // back.
            const auto rows = tx.exec(
                std::string("SELECT ") + kColumns + " FROM patients p "
                "WHERE p.organization_id = $1 AND NOT p.is_deleted "
                "AND (p.normalized_phone = $2 OR p.phone = $2 OR p.phone = $3 OR p.emergency_contact_phone = $4) "
                "ORDER BY p.created_at LIMIT 50",
                in.organization_id, keys.normalized_phone, keys.typed_phone, emergency);
            for (int i = 0; i < rows.size(); ++i) grader.add_phone_match(match_of(rows[i]));
        });
        return grader.result();
    } catch (const std::exception& e) {
        log::error("Duplicate detection service exception:", {{"error", e.what()}});
        // A default result has no candidates, so it reports no duplicate and confidence "NONE".
        return {};
    }
}

}  // namespace vhms::patients
