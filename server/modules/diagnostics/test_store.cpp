/*
 * Stores and reads an organisation's diagnostic tests and categories inside the caller's
 * transaction. Creation first looks for an earlier submission under the same request id, then
 * resolves the category. It then inserts with the typed code, or with up to four random codes,
 * using the (organization_id, test_code) conflict to detect a taken code. Update and deactivation
 * match on both id and organisation, so an id from another organisation reads as not found.
 * stored_test returns rows shaped like the full list.
 */
#include "modules/diagnostics/test_store.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/db/submission_lock.hpp"
#include "modules/diagnostics/test_codes.hpp"

namespace vhms::diagnostics {
namespace {

constexpr int kAutomaticCodeAttempts = 4;
constexpr std::size_t kRandomCodeBytes = 3;

// Shared select list that callers finish with a WHERE clause, which is why it ends in a space. The
// left join yields 'General' when a test has no category.
constexpr std::string_view kTestColumns =
    "SELECT t.id, t.test_name, t.test_code, t.category_id, coalesce(c.category_name, 'General') AS category_name, "
    " t.specimen_type, t.price, t.delivery_turnaround_hours, t.has_numerical_parameters, t.is_active, t.created_at "
    "FROM diagnostic_tests t LEFT JOIN diagnostic_categories c ON c.id = t.category_id ";

std::string duplicate_code_message(std::string_view code) {
    return "টেস্ট কোড \"" + std::string(code) +
           "\" ইতিমধ্যে ব্যবহৃত হয়েছে। অনুগ্রহ করে অন্য কোড ব্যবহার করুন। (Test code already exists in your organization)";
}

Json stored_test(db::Transaction& tx, std::string_view org, const std::string& id) {
    // Callers pass only ids they have just inserted or found for this organisation.
    return db::row_json(tx.exec(std::string(kTestColumns) + "WHERE t.id = $1 AND t.organization_id = $2", id, org), 0);
}

std::optional<std::string> earlier_submission(db::Transaction& tx, std::string_view org, const NewTestInput& in) {
    // Precondition: request_id is set, since create_diagnostic_test calls this only then. The lock
    // is taken before the lookup of an earlier row.
    db::lock_submission(tx, "diagnostic_test", org, *in.request_id);
    auto r = tx.exec("SELECT id, test_name FROM diagnostic_tests WHERE organization_id = $1 AND request_id = $2::uuid",
                     org, *in.request_id);
    if (r.empty()) return std::nullopt;
    // The same request with a different name is refused. A matching name returns the earlier id,
    // so a resubmission inserts nothing new.
    if (r[0].str(1) != in.test_name) throw ActionError("This request was already used for another test.");
    return r[0].str(0);
}

std::optional<std::string> category_for(db::Transaction& tx, std::string_view org, const NewTestInput& in) {
    if (in.category_id) {
        // A malformed id is rejected before the query runs, and both failures give the same
        // message.
        if (!args::is_uuid(*in.category_id) ||
            tx.exec("SELECT 1 FROM diagnostic_categories WHERE id = $1 AND organization_id = $2", *in.category_id, org)
                .empty())
            throw ActionError("Diagnostic category not found.");
        return in.category_id;
    }
    // The first of the category list the fee schedule shows.
    auto first = tx.exec("SELECT id FROM diagnostic_categories WHERE organization_id = $1 ORDER BY category_name, id LIMIT 1",
                         org);
    return first.empty() ? std::nullopt : std::optional<std::string>(first[0].str(0));
}

// The new row's id, or nullopt when the code is taken. ON CONFLICT keeps the transaction usable
// for the next attempt.
std::optional<std::string> insert_test(db::Transaction& tx, std::string_view org, const NewTestInput& in,
                                       const std::optional<std::string>& category_id, const std::string& code) {
    // has_numerical_parameters is derived from the specimen and is true only for Blood or Urine.
    auto r = tx.exec(
        "INSERT INTO diagnostic_tests (organization_id, category_id, test_code, test_name, specimen_type, price, "
        " delivery_turnaround_hours, has_numerical_parameters, request_id) "
        "VALUES ($1, $2::uuid, $3, $4, $5, $6::numeric, $7, $8, $9::uuid) "
        "ON CONFLICT (organization_id, test_code) DO NOTHING RETURNING id",
        org, category_id, code, in.test_name, in.specimen_type, in.price, in.delivery_turnaround_hours,
        in.has_numerical_parameters(), in.request_id);
    return r.empty() ? std::nullopt : std::optional<std::string>(r[0].str(0));
}

}  // namespace

Json create_diagnostic_test(db::Transaction& tx, std::string_view org, const NewTestInput& in,
                            const RandomBytes& random_bytes) {
    if (in.request_id)
        if (auto earlier = earlier_submission(tx, org, in)) return stored_test(tx, org, *earlier);
    const auto category_id = category_for(tx, org, in);
    // A typed code gets one attempt. On a collision it is reported by name rather than replaced by
    // a random code.
    if (in.test_code) {
        const auto id = insert_test(tx, org, in, category_id, *in.test_code);
        if (!id) throw ActionError(duplicate_code_message(*in.test_code));
        return stored_test(tx, org, *id);
    }
    const std::string stem = test_code_stem(in.test_name);
    for (int attempt = 0; attempt < kAutomaticCodeAttempts; ++attempt) {
        // Each attempt draws three fresh bytes. "Lipid Profile" gives LIPIDPROFILE_ plus six hex
        // digits, and after four taken codes the user must type one.
        const auto id = insert_test(tx, org, in, category_id, automatic_test_code(stem, random_bytes(kRandomCodeBytes)));
        if (id) return stored_test(tx, org, *id);
    }
    throw ActionError(
        "Failed to generate unique test code after multiple attempts. Please specify a test code manually.");
}

void update_diagnostic_test(db::Transaction& tx, std::string_view org, const TestUpdateInput& in) {
    if (!args::is_uuid(in.id)) throw ActionError(std::string(kTestNotFound));
    // Price is always overwritten. Coalesce keeps the stored name, turnaround and active flag for
    // fields left unset, and the casts give the null parameters a type.
    auto r = tx.exec(
        "UPDATE diagnostic_tests SET price = $3::numeric, test_name = coalesce($4, test_name), "
        " delivery_turnaround_hours = coalesce($5::integer, delivery_turnaround_hours), "
        " is_active = coalesce($6::boolean, is_active), updated_at = now() "
        "WHERE id = $1 AND organization_id = $2 RETURNING id",
        in.id, org, in.price, in.test_name, in.delivery_turnaround_hours, in.is_active);
    // No returned row means the id is unknown or belongs to another organisation.
    if (r.empty()) throw ActionError(std::string(kTestNotFound));
}

// Deleting only clears is_active, so the row still appears in load_all_tests but drops out of the
// orderable list.
void deactivate_diagnostic_test(db::Transaction& tx, std::string_view org, std::string_view id) {
    if (!args::is_uuid(id)) throw ActionError(std::string(kTestNotFound));
    auto r = tx.exec(
        "UPDATE diagnostic_tests SET is_active = false, updated_at = now() WHERE id = $1 AND organization_id = $2 "
        "RETURNING id",
        id, org);
    if (r.empty()) throw ActionError(std::string(kTestNotFound));
}

std::optional<Json> load_orderable_tests(db::Transaction& tx, std::string_view org) {
    auto r = tx.exec(
        "SELECT id, test_name, test_code, price, specimen_type FROM diagnostic_tests "
        "WHERE organization_id = $1 AND is_active ORDER BY test_name, test_code",
        org);
    // An empty active list becomes nullopt only when the organisation has no tests at all. If
    // every test is inactive, the result is an empty array.
    if (r.empty() && tx.exec("SELECT 1 FROM diagnostic_tests WHERE organization_id = $1 LIMIT 1", org).empty())
        return std::nullopt;
    return db::rows_json(r);
}

std::optional<Json> load_all_tests(db::Transaction& tx, std::string_view org) {
    auto r = tx.exec(std::string(kTestColumns) + "WHERE t.organization_id = $1 ORDER BY t.created_at DESC, t.test_name",
                     org);
    if (r.empty()) return std::nullopt;
    return db::rows_json(r);
}

std::optional<Json> load_categories(db::Transaction& tx, std::string_view org) {
    auto r = tx.exec(
        "SELECT id, category_name, category_code, description FROM diagnostic_categories "
        "WHERE organization_id = $1 ORDER BY category_name, id",
        org);
    if (r.empty()) return std::nullopt;
    Json categories = db::rows_json(r);
    // A null description is removed from the object rather than sent as null.
    for (Json& c : categories)
        if (c["description"].is_null()) c.erase("description");
    return categories;
}

}  // namespace vhms::diagnostics
