/*
 * Records sample collection for every item of an order under one barcode, either typed or
 * generated. It then moves the order and its pending items to sample collected. The order row is
 * locked first. The barcode is claimed next in the organisation-wide barcode table, and only a
 * barcode this order holds is written onto the collection rows.
 */
#include "modules/diagnostics/sample_store.hpp"

#include <optional>

#include "core/action_error.hpp"
#include "core/db/counters.hpp"
#include "modules/diagnostics/order_numbers.hpp"

namespace vhms::diagnostics {
namespace {

// A day's series can meet barcodes typed from pre-printed labels; those numbers are passed over.
constexpr int kGeneratedAttempts = 50;

// Gives the barcode to the order; the number of the order that holds it already, if another.
std::optional<std::string> claim_barcode(db::Transaction& tx, std::string_view org, std::string_view order_id,
                                         const std::string& barcode) {
    // The insert does nothing when the barcode is already taken. The select that follows reads
    // whoever holds the barcode, this order or another, so the same order claiming its own barcode
    // again succeeds.
    tx.exec("INSERT INTO sample_barcodes (organization_id, barcode, order_id) VALUES ($1, $2, $3::uuid) "
            "ON CONFLICT (organization_id, barcode) DO NOTHING",
            org, barcode, order_id);
    auto holder = tx.exec("SELECT b.order_id, o.order_number FROM sample_barcodes b "
                          "JOIN diagnostic_orders o ON o.id = b.order_id "
                          "WHERE b.organization_id = $1 AND b.barcode = $2",
                          org, barcode);
    if (holder[0].str(0) == order_id) return std::nullopt;
    return holder[0].str(1);
}

std::string typed_barcode(db::Transaction& tx, std::string_view org, std::string_view order_id,
                          const std::string& barcode) {
    if (const auto other = claim_barcode(tx, org, order_id, barcode))
        throw ActionError("Sample barcode " + barcode + " is already assigned to order " + *other + ".");
    return barcode;
}

std::string generated_barcode(db::Transaction& tx, std::string_view org, std::string_view order_id,
                              std::chrono::system_clock::time_point now) {
    for (int attempt = 0; attempt < kGeneratedAttempts; ++attempt) {
        // Each attempt draws the next number of the day's series. A number already held by another
        // order is passed over and the next one is drawn, up to 50 times.
        const std::string barcode =
            sample_barcode(now, db::next_business_number(tx, org, "sample_barcode", sample_barcode_scope(now)));
        if (!claim_barcode(tx, org, order_id, barcode)) return barcode;
    }
    // After 50 held numbers the collection is refused, and the refusal message points to typing
    // the tube's barcode.
    throw ActionError("No free sample barcode could be issued. Type the tube's barcode instead.");
}

bool before_analysis(const std::string& status) {
    return status == "ORDERED" || status == "PAID" || status == "SAMPLE_COLLECTED";
}

}  // namespace

CollectedSample collect_sample(db::Transaction& tx, std::string_view org, std::string_view user_id,
                               const SampleInput& in, std::chrono::system_clock::time_point now) {
    // Locked to the end: two desks collecting for one order label it one after the other.
    auto order = tx.exec("SELECT status FROM diagnostic_orders WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
                         in.order_id, org);
    if (order.empty()) throw ActionError(std::string(kOrderNotFound));
    std::string status = order[0].str(0);

    const std::string barcode = in.barcode ? typed_barcode(tx, org, in.order_id, *in.barcode)
                                           : generated_barcode(tx, org, in.order_id, now);
    // One statement covers every item of the order. The specimen is the typed one, else the test's
    // non-empty specimen type, else "Blood". A repeat collection overwrites the item's barcode,
    // specimen, collector and time instead of adding a row, while the earlier barcode stays
    // claimed in sample_barcodes. An empty user id stores a null collector.
    tx.exec(
        "INSERT INTO sample_collections (organization_id, order_id, order_item_id, barcode, specimen_type, "
        " collected_by, collected_at) "
        "SELECT $1, i.order_id, i.id, $3, coalesce($4, nullif(t.specimen_type, ''), 'Blood'), "
        " nullif($5, '')::uuid, now() "
        "FROM diagnostic_order_items i LEFT JOIN diagnostic_tests t ON t.id = i.test_id "
        "WHERE i.order_id = $2::uuid AND i.organization_id = $1 "
        "ON CONFLICT (order_item_id) DO UPDATE SET barcode = EXCLUDED.barcode, specimen_type = EXCLUDED.specimen_type, "
        " collected_by = EXCLUDED.collected_by, collected_at = EXCLUDED.collected_at",
        org, in.order_id, barcode, in.specimen_type, user_id);

    // Orders already in processing or later keep their status. The returned status is the one the
    // order has after this call.
    if (before_analysis(status)) {
        status = "SAMPLE_COLLECTED";
        tx.exec("UPDATE diagnostic_orders SET status = 'SAMPLE_COLLECTED', updated_at = now() "
                "WHERE id = $1::uuid AND organization_id = $2",
                in.order_id, org);
    }
    // Only PENDING items advance, so items already in processing keep their state.
    tx.exec("UPDATE diagnostic_order_items SET status = 'SAMPLE_COLLECTED', updated_at = now() "
            "WHERE order_id = $1::uuid AND organization_id = $2 AND status = 'PENDING'",
            in.order_id, org);
    return {barcode, status};
}

}  // namespace vhms::diagnostics
