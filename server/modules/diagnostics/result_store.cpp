/*
 * Writes lab results and verifies reports, always inside the caller's transaction and after
 * locking the order row. A save picks the item it is about and groups the values by the item of
 * their test. It then upserts one result row per touched item, finds or creates each value's
 * parameter, and writes a value only when it differs from the stored one. A real change reopens a
 * verified report, and early statuses move to processing. Verification stamps the order with the
 * verifier, a millisecond time and a SHA-256 signature hash.
 */
#include "modules/diagnostics/result_store.hpp"

#include <map>
#include <vector>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/crypto.hpp"
#include "modules/diagnostics/order_input.hpp"

namespace vhms::diagnostics {
namespace {

constexpr std::string_view kDefaultFindings = "Clinical laboratory findings entered.";

// An order item's id and catalogue test, in line order as order_items reads them.
struct Item {
    std::string id;
    std::string test_id;
};

// FOR UPDATE holds the order row until the transaction ends, so the status read here stays current
// for every later step of the same call.
std::string locked_status(db::Transaction& tx, std::string_view org, std::string_view order_id) {
    auto r = tx.exec("SELECT status FROM diagnostic_orders WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
                     order_id, org);
    if (r.empty()) throw ActionError(std::string(kOrderNotFound));
    return r[0].str(0);
}

std::vector<Item> order_items(db::Transaction& tx, std::string_view org, std::string_view order_id) {
    auto r = tx.exec("SELECT id, test_id FROM diagnostic_order_items WHERE order_id = $1::uuid AND organization_id = $2 "
                     "ORDER BY line_number",
                     order_id, org);
    std::vector<Item> items;
    for (int i = 0; i < r.size(); ++i) items.push_back({r[i].str(0), r[i].str(1)});
    return items;
}

// Returns the first item of that test. When an order lists a test twice, the later item is reached
// only by naming its id.
const Item* item_of_test(const std::vector<Item>& items, const std::string& test_id) {
    for (const Item& item : items)
        if (item.test_id == test_id) return &item;
    return nullptr;
}

// The item the save is about: the one named, else the test's, else the order's first.
const Item* chosen_item(const std::vector<Item>& items, const SaveResultsInput& in) {
    // An order with no items accepts only a save that names no item or test and carries no values.
    // Such a save then stores no result, because there is no item to hold one.
    if (items.empty()) {
        if (in.order_item_id || in.test_id || !in.values.empty()) throw ActionError(std::string(kResultMismatch));
        return nullptr;
    }
    const Item* item = &items.front();
    if (in.order_item_id) {
        item = nullptr;
        for (const Item& i : items)
            if (i.id == *in.order_item_id) item = &i;
    } else if (in.test_id) {
        item = item_of_test(items, *in.test_id);
    }
    if (!item || (in.test_id && item->test_id != *in.test_id)) throw ActionError(std::string(kResultMismatch));
    return item;
}

struct StoredResult {
    std::string id;
    bool findings_changed = false;
};

StoredResult upsert_result(db::Transaction& tx, std::string_view org, std::string_view order_id, const Item& item,
                           std::string_view user_id, const std::optional<std::string>& findings,
                           const std::optional<std::string>& remarks) {
    auto before = tx.exec("SELECT id, descriptive_findings FROM diagnostic_results WHERE order_item_id = $1::uuid",
                          item.id);
    if (before.empty()) {
        // A new row always gets findings text: the typed findings, else the remarks, else the
        // default sentence. findings_changed is true only when findings were typed, so a row
        // seeded from remarks or the default does not count as a change.
        const std::string first = findings ? *findings : remarks ? *remarks : std::string(kDefaultFindings);
        auto r = tx.exec("INSERT INTO diagnostic_results (organization_id, order_id, order_item_id, descriptive_findings, "
                         " technician_remarks, technician_id) "
                         "VALUES ($1, $2::uuid, $3::uuid, $4, $5, nullif($6, '')::uuid) RETURNING id",
                         org, order_id, item.id, first, remarks, user_id);
        return {r[0].str(0), findings.has_value()};
    }
    // On an existing row, findings count as changed only when given and different from the stored
    // text or when the stored text is null. For example, stored "A" with typed "A" changes
    // nothing. entered_at moves only together with the findings. Remarks overwrite only when
    // given, through coalesce.
    const bool changed = findings && (before[0].is_null(1) || before[0].str(1) != *findings);
    tx.exec("UPDATE diagnostic_results SET "
            " descriptive_findings = CASE WHEN $2::boolean THEN $3 ELSE descriptive_findings END, "
            " entered_at = CASE WHEN $2::boolean THEN now() ELSE entered_at END, "
            " technician_remarks = coalesce($4, technician_remarks) "
            "WHERE id = $1::uuid",
            before[0].str(0), changed, findings, remarks);
    return {before[0].str(0), changed};
}

// The parameter row of the value: its own id when it is one of the test's, else the test's
// parameter of that name, created when new. Empty when the value cannot be placed.
std::string parameter_for(db::Transaction& tx, std::string_view org, const std::string& test_id,
                          const ResultValueInput& v) {
    // A UUID id must name a parameter of this very test in this organisation, or the whole save is
    // refused. Provisional panel ids of the form "param-<test id>-<index>" are not UUIDs and go on
    // to the name path.
    if (args::is_uuid(v.parameter_id)) {
        auto r = tx.exec("SELECT id FROM diagnostic_test_parameters WHERE id = $1::uuid AND test_id = $2::uuid "
                         "AND organization_id = $3",
                         v.parameter_id, test_id, org);
        if (r.empty()) throw ActionError(std::string(kResultMismatch));
        return r[0].str(0);
    }
    // With neither a usable id nor a name, the empty return makes the caller skip the value.
    if (v.parameter_name.empty()) return {};
    // ON CONFLICT leaves an existing parameter of that name unchanged, so the typed unit and
    // ranges are ignored in that case. The select after it reads whichever row exists, so two
    // saves naming the same new parameter end on one row.
    tx.exec("INSERT INTO diagnostic_test_parameters (organization_id, test_id, parameter_name, unit, "
            " reference_range_male, reference_range_female, reference_range_child) "
            "VALUES ($1, $2::uuid, $3, $4, $5, $6, $7) ON CONFLICT (test_id, parameter_name) DO NOTHING",
            org, test_id, v.parameter_name, v.unit, v.reference_range_male, v.reference_range_female,
            v.reference_range_child);
    return tx
        .exec("SELECT id FROM diagnostic_test_parameters WHERE test_id = $1::uuid AND parameter_name = $2 "
              "AND organization_id = $3",
              test_id, v.parameter_name, org)[0]
        .str(0);
}

// True when the value is new or differs from the stored one.
bool store_value(db::Transaction& tx, std::string_view org, const std::string& result_id,
                 const std::string& parameter_id, const ResultValueInput& v) {
    // The conflict update runs only when the value or the abnormal flag differs; IS DISTINCT FROM
    // treats nulls as equal. RETURNING yields a row for an insert or a real update and none for an
    // identical value, so the result is true exactly when something was written.
    return !tx.exec("INSERT INTO diagnostic_result_values (organization_id, result_id, parameter_id, observed_value, "
                    " is_abnormal) VALUES ($1, $2::uuid, $3::uuid, $4, $5) "
                    "ON CONFLICT (result_id, parameter_id) DO UPDATE SET observed_value = EXCLUDED.observed_value, "
                    " is_abnormal = EXCLUDED.is_abnormal, updated_at = now() "
                    "WHERE (diagnostic_result_values.observed_value, diagnostic_result_values.is_abnormal) "
                    " IS DISTINCT FROM (EXCLUDED.observed_value, EXCLUDED.is_abnormal) RETURNING id",
                    org, result_id, parameter_id, v.observed_value, v.is_abnormal)
                .empty();
}

// Reads the verification before wiping it and returns it as the audit's old values. verified_at
// comes back as JSON timestamp text, and null columns stay null.
Json clear_verification(db::Transaction& tx, std::string_view org, std::string_view order_id) {
    auto r = tx.exec("SELECT verified_by_profile_id::text, to_json(verified_at)#>>'{}', signature_hash "
                     "FROM diagnostic_orders WHERE id = $1::uuid AND organization_id = $2",
                     order_id, org);
    const auto text = [&](int col) { return r[0].is_null(col) ? Json(nullptr) : Json(r[0].str(col)); };
    Json lost = {{"status", "VERIFIED"}, {"verifiedByProfileId", text(0)}, {"verifiedAt", text(1)},
                 {"signatureHash", text(2)}};
    tx.exec("UPDATE diagnostic_orders SET status = 'PROCESSING', verified_by_profile_id = NULL, verified_at = NULL, "
            " signature_hash = NULL, updated_at = now() WHERE id = $1::uuid AND organization_id = $2",
            order_id, org);
    return lost;
}

void start_processing(db::Transaction& tx, std::string_view org, std::string_view order_id, const std::string& status) {
    // Only the pre-analysis order statuses advance; PROCESSING, VERIFIED and later statuses are
    // left alone. Items move from PENDING or SAMPLE_COLLECTED whatever the order's status is.
    if (status == "ORDERED" || status == "PAID" || status == "SAMPLE_COLLECTED")
        tx.exec("UPDATE diagnostic_orders SET status = 'PROCESSING', updated_at = now() "
                "WHERE id = $1::uuid AND organization_id = $2",
                order_id, org);
    tx.exec("UPDATE diagnostic_order_items SET status = 'PROCESSING', updated_at = now() "
            "WHERE order_id = $1::uuid AND organization_id = $2 AND status IN ('PENDING', 'SAMPLE_COLLECTED')",
            order_id, org);
}

}  // namespace

SavedResults save_diagnostic_results(db::Transaction& tx, std::string_view org, std::string_view user_id,
                                     const SaveResultsInput& in) {
    // Locked to the end: saves and verifications of one order run one after the other, so a
    // first save of two desks makes one result row.
    const std::string status = locked_status(tx, org, in.order_id);
    // The refusal comes before any write, so a delivered order is left exactly as it was.
    if (status == "DELIVERED") throw ActionError("Results of a delivered report cannot be changed.");
    const std::vector<Item> items = order_items(tx, org, in.order_id);
    const Item* item = chosen_item(items, in);

    // Each value on the item of its own test; any value that fits no item refuses the save.
    std::map<std::string, std::vector<const ResultValueInput*>> by_item;
    // All values are grouped before anything is written, so a value that fits no item refuses the
    // save while the order is still untouched.
    for (const ResultValueInput& v : in.values) {
        const Item* owner = v.test_id ? item_of_test(items, *v.test_id) : item;
        if (!owner) throw ActionError(std::string(kResultMismatch));
        by_item[owner->id].push_back(&v);
    }

    SavedResults saved;
    bool changed = false;
    // Items are walked in line order. An item gets a result row only when it is the chosen item or
    // owns values. Non-chosen items pass no findings or remarks, so an existing row keeps its text
    // and a new row gets the default findings.
    for (const Item& i : items) {
        const bool chosen = item && i.id == item->id;
        const auto values = by_item.find(i.id);
        if (!chosen && values == by_item.end()) continue;
        const StoredResult result =
            chosen ? upsert_result(tx, org, in.order_id, i, user_id, in.descriptive_findings, in.clinical_remarks)
                   : upsert_result(tx, org, in.order_id, i, user_id, std::nullopt, std::nullopt);
        changed = changed || result.findings_changed;
        if (values == by_item.end()) continue;
        for (const ResultValueInput* v : values->second) {
            const std::string parameter = parameter_for(tx, org, i.test_id, *v);
            if (parameter.empty()) continue;
            if (store_value(tx, org, result.id, parameter, *v)) {
                ++saved.value_count;
                changed = true;
            }
        }
    }

    // Only a real change reopens a verified report. For example, re-saving identical values on a
    // VERIFIED order keeps it verified, and cleared_verification stays null.
    if (status == "VERIFIED" && changed) saved.cleared_verification = clear_verification(tx, org, in.order_id);
    start_processing(tx, org, in.order_id, status);
    return saved;
}

VerifiedOrder verify_diagnostic_order_atomic(db::Transaction& tx, std::string_view org, std::string_view verifier_id,
                                             const VerifyInput& in) {
    const std::string status = locked_status(tx, org, in.order_id);
    // DELIVERED counts as already verified, because delivery comes after verification.
    if (status == "VERIFIED" || status == "DELIVERED") throw ActionError("This report is already verified.");
    // Any result row of the order is enough, even one that holds no values.
    if (tx.exec("SELECT 1 FROM diagnostic_results WHERE order_id = $1::uuid AND organization_id = $2 LIMIT 1",
                in.order_id, org)
            .empty())
        throw ActionError("No results have been entered for this order.");

    // Stored to the millisecond, so that the hash can be made again from the row.
    auto at = tx.exec("SELECT date_trunc('milliseconds', now())::text, "
                      " (extract(epoch FROM date_trunc('milliseconds', now())) * 1000)::bigint::text");
    // The hash ends with the epoch milliseconds of the same truncated instant that is stored as
    // verified_at. now() is the transaction's start time in Postgres, so both selected columns
    // describe one instant and the hash can be rebuilt from the row.
    const std::string hash = crypto::sha256_hex(in.order_id + ":" + std::string(verifier_id) + ":" +
                                                std::string(org) + ":" + at[0].str(1));
    auto r = tx.exec("UPDATE diagnostic_orders SET status = 'VERIFIED', verified_by_profile_id = $3::uuid, "
                     " verified_at = $4::timestamptz, signature_hash = $5, pathologist_remarks = $6, updated_at = now() "
                     "WHERE id = $1::uuid AND organization_id = $2 RETURNING to_json(verified_at)#>>'{}'",
                     in.order_id, org, verifier_id, at[0].str(0), hash, in.pathologist_remarks);
    // Returns the hash together with verified_at as the database renders it to JSON text.
    return {hash, r[0].str(0)};
}

}  // namespace vhms::diagnostics
