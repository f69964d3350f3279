/*
 * Changes the hand-added service charges and the waivers of a patient's care episode, always
 * inside the caller's transaction. Each public call first locks the owning episode with
 * lock_open_episode and only then touches a charge or waiver row. Edit and delete both go through
 * lock_changeable_charge, which also refuses a charge once a non-voided invoice item or an ACTIVE
 * waiver points at "CHARGE:<id>". Waiving takes its amount and quantity from
 * episode_unbilled_lines, not from the request. Restoring flips an ACTIVE waiver to RESTORED.
 * Every refusal is an ActionError carrying the text to show.
 */
#include "modules/billing/episode_charges.hpp"

#include <algorithm>
#include <array>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "modules/billing/episode_accruals.hpp"
#include "modules/billing/episode_store.hpp"

namespace vhms::billing {
namespace {

// The same text is used for a malformed id, an id with no row in the organization, and a charge
// gone by the second read, so the caller cannot tell these apart.
constexpr std::string_view kChargeNotFound = "Service charge not found for this episode.";

// Quantities travel as integer hundredths and reuse Money's decimal formatting to become numeric
// text, so 250 hundredths is written as a quantity of 2.5.
std::string quantity_text(std::int64_t hundredths) { return Money::from_paisa(hundredths).to_string(); }

// The charge's episode locked and OPEN, then the charge; refused once a live invoice or an
// ACTIVE waiver holds it.
ChargeRow lock_changeable_charge(db::Transaction& tx, std::string_view org_id, std::string_view charge_id) {
    // Checking the id shape first keeps a malformed id away from the ::uuid cast, which would
    // otherwise fail the statement with a database error instead of this message.
    if (!args::is_uuid(charge_id)) throw ActionError(std::string(kChargeNotFound));
    // This unlocked read only finds the episode, so that the episode can be locked before the
    // charge row is; the restore path below uses the same episode-first order.
    const auto owner = tx.exec("SELECT episode_id FROM episode_service_charges WHERE organization_id = $1 AND id = $2::uuid",
                               org_id, charge_id);
    if (owner.empty()) throw ActionError(std::string(kChargeNotFound));
    // Called without a patient id, so any open episode of the organization qualifies; the returned
    // row is not needed, only the lock and the refusal of a closed episode.
    lock_open_episode(tx, org_id, owner[0].str(0));
    // Column 4 is the invoice number of one non-voided invoice item whose reference_id is
    // "CHARGE:" plus this id, or NULL when there is none. Column 5 tells whether an ACTIVE waiver
    // holds the same reference. FOR UPDATE OF c locks only the charge row, not the invoices or
    // waivers it reads. An empty result means the charge vanished between the two reads.
    const auto r = tx.exec(
        "SELECT c.id, c.episode_id, c.patient_id, c.item_name, "
        " (SELECT i.invoice_number FROM invoice_items it JOIN invoices i ON i.id = it.invoice_id "
        "   WHERE it.organization_id = $1 AND it.reference_id = 'CHARGE:' || c.id AND NOT it.invoice_voided LIMIT 1), "
        " EXISTS (SELECT 1 FROM episode_service_waivers w WHERE w.episode_id = c.episode_id "
        "   AND w.reference_id = 'CHARGE:' || c.id AND w.status = 'ACTIVE') "
        "FROM episode_service_charges c WHERE c.organization_id = $1 AND c.id = $2::uuid FOR UPDATE OF c",
        org_id, charge_id);
    if (r.empty()) throw ActionError(std::string(kChargeNotFound));
    if (!r[0].is_null(4))
        throw ActionError("This service charge is already billed on invoice " + r[0].str(4) +
                          " and can no longer be changed.");
    if (r[0].boolean(5)) throw ActionError("This service charge is waived. Restore it to the bill before changing it.");
    // Fields come back in ChargeRow's declaration order: id, episode, patient, item name.
    return {r[0].str(0), r[0].str(1), r[0].str(2), r[0].str(3)};
}

}  // namespace

// The match is exact and case-sensitive against eight fixed names, so "pharmacy" is rejected while
// "PHARMACY" is accepted.
bool is_episode_charge_category(std::string_view category) {
    static constexpr std::array<std::string_view, 8> kCategories = {
        "PROCEDURE", "INVESTIGATION", "PHARMACY", "NURSING", "OXYGEN", "AMBULANCE", "EQUIPMENT", "MISC"};
    return std::find(kCategories.begin(), kCategories.end(), category) != kCategories.end();
}

// Passing patient_id makes the lock refuse an episode of another patient. The insert then uses the
// episode row's own ids, and an empty user_id stores created_by as NULL through nullif.
std::string add_episode_service_charge_atomic(db::Transaction& tx, std::string_view org_id, std::string_view user_id,
                                              std::string_view episode_id, std::string_view patient_id,
                                              const ChargeInput& charge) {
    const EpisodeRow episode = lock_open_episode(tx, org_id, episode_id, std::string(patient_id));
    return tx.exec("INSERT INTO episode_service_charges (organization_id, episode_id, patient_id, service_category, "
                   " item_name, quantity, unit_price, notes, created_by) "
                   "VALUES ($1, $2::uuid, $3::uuid, $4, $5, $6::numeric, $7::numeric, $8, nullif($9, '')::uuid) "
                   "RETURNING id",
                   org_id, episode.id, episode.patient_id, charge.category, charge.item_name,
                   quantity_text(charge.quantity_hundredths), charge.unit_price, charge.notes, user_id)[0]
        .str(0);
}

// The category is never rewritten. updated_at uses clock_timestamp(), so it records the
// statement's wall time rather than the transaction's start.
ChargeRow edit_episode_service_charge_atomic(db::Transaction& tx, std::string_view org_id, std::string_view charge_id,
                                             const ChargeInput& charge) {
    ChargeRow row = lock_changeable_charge(tx, org_id, charge_id);
    // Filtering by id alone is enough here because lock_changeable_charge has already confirmed
    // the organization and holds the row lock.
    tx.exec("UPDATE episode_service_charges SET item_name = $2, quantity = $3::numeric, unit_price = $4::numeric, "
            " notes = $5, updated_at = clock_timestamp() WHERE id = $1::uuid",
            row.id, charge.item_name, quantity_text(charge.quantity_hundredths), charge.unit_price, charge.notes);
    // Only item_name can differ from the locked row, so it is the only field refreshed in the
    // returned copy.
    row.item_name = charge.item_name;
    return row;
}

ChargeRow delete_episode_service_charge_atomic(db::Transaction& tx, std::string_view org_id,
                                               std::string_view charge_id) {
    ChargeRow row = lock_changeable_charge(tx, org_id, charge_id);
    tx.exec("DELETE FROM episode_service_charges WHERE id = $1::uuid", row.id);
    return row;
}

// Locking the episode before listing its unbilled lines means the list cannot change under the
// waiver while it is being written.
Waiver waive_episode_service_atomic(db::Transaction& tx, std::string_view org_id, const WaiverRequest& request) {
    const EpisodeRow episode = lock_open_episode(tx, org_id, request.episode_id, request.patient_id);
    // The request's reference must equal the reference_id of a line in this freshly computed list,
    // so a stale ledger entry or an invented reference is refused.
    const auto lines = episode_unbilled_lines(tx, org_id, episode.id, episode.patient_id);
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const EpisodeLine& l) { return l.reference_id == request.reference_id; });
    if (line == lines.end())
        throw ActionError("This charge is no longer an unbilled service of the episode (billed or waived already). "
                          "Refresh the ledger.");
    // The stored category, name, quantity and amount are copied from the computed line.
    // waived_by_name is a snapshot of the profile's full_name at waiving time, and an empty
    // user_id leaves both waiver columns NULL.
    const std::string id =
        tx.exec("INSERT INTO episode_service_waivers (organization_id, episode_id, patient_id, reference_id, "
                " service_category, item_name, quantity, waived_amount, waiver_reason, waived_by, waived_by_name) "
                "VALUES ($1, $2::uuid, $3::uuid, $4, $5, $6, $7::numeric, $8::numeric, $9, nullif($10, '')::uuid, "
                " (SELECT full_name FROM profiles WHERE id = nullif($10, '')::uuid)) RETURNING id",
                org_id, episode.id, episode.patient_id, line->reference_id, line->category, line->item_name,
                quantity_text(line->quantity_hundredths), line->total(), request.reason, request.user_id)[0]
            .str(0);
    // The returned amount is the same line->total() that was stored.
    return {id, line->reference_id, line->category, line->item_name, line->total()};
}

RestoredWaiver restore_episode_service_waiver_atomic(db::Transaction& tx, std::string_view org_id,
                                                     std::string_view waiver_id, std::string_view user_id,
                                                     const std::optional<std::string>& reason) {
    constexpr std::string_view kNotFound = "Waiver record not found.";
    // This is the same shape guard as for charges, keeping a malformed id away from the ::uuid
    // cast.
    if (!args::is_uuid(waiver_id)) throw ActionError(std::string(kNotFound));
    const auto owner = tx.exec("SELECT episode_id FROM episode_service_waivers WHERE organization_id = $1 AND id = $2::uuid",
                               org_id, waiver_id);
    if (owner.empty()) throw ActionError(std::string(kNotFound));
    // Locking the episode first means a waiver on a closed episode cannot be restored.
    lock_open_episode(tx, org_id, owner[0].str(0));
    // The status = 'ACTIVE' condition makes a second restore match no row. That gives an empty
    // result instead of rewriting restored_by or restored_at.
    const auto r = tx.exec(
        "UPDATE episode_service_waivers SET status = 'RESTORED', restoration_reason = $3, "
        " restored_by = nullif($4, '')::uuid, restored_at = clock_timestamp() "
        "WHERE organization_id = $1 AND id = $2::uuid AND status = 'ACTIVE' "
        "RETURNING id, episode_id, patient_id, item_name",
        org_id, waiver_id, reason, user_id);
    // Any waiver that is no longer ACTIVE ends up here with this message.
    if (r.empty()) throw ActionError("This waiver has already been restored.");
    return {r[0].str(0), r[0].str(1), r[0].str(2), r[0].str(3)};
}

}  // namespace vhms::billing
