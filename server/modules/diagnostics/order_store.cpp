/*
 * Writes diagnostic orders and hands over reports, all inside the caller's transaction. Creation
 * first replays an earlier submission with the same request id. Otherwise it checks the patient
 * and referring doctor, picks the billing episode, and loads the chosen tests at their current
 * prices. Only after those checks does it draw a number from the month's counter and insert the
 * order and its items. Delivery locks the order row and moves it and its items from VERIFIED to
 * DELIVERED.
 */
#include "modules/diagnostics/order_store.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/db/json_rows.hpp"
#include "core/db/submission_lock.hpp"
#include "modules/diagnostics/order_numbers.hpp"

namespace vhms::diagnostics {
namespace {

// Shown both for a malformed test id and for a test that is inactive or not the organisation's.
constexpr std::string_view kTestsUnavailable =
    "One or more selected tests are not available for ordering. Reload the test list and try again.";

struct OrderedTest {
    std::string id;
    Money price;
};

// Counts and totals come from the stored items, so a replayed request reports what was saved. An
// order with no items reports 0 and zero, and an unparsable sum also becomes zero.
CreatedOrder stored_order(db::Transaction& tx, std::string_view org, const std::string& id, std::string number) {
    auto r = tx.exec("SELECT count(*), coalesce(sum(price), 0)::text FROM diagnostic_order_items "
                     "WHERE organization_id = $1 AND order_id = $2::uuid",
                     org, id);
    return {id, std::move(number), r[0].i64(0), Money::parse(r[0].str(1)).value_or(Money())};
}

std::optional<CreatedOrder> earlier_submission(db::Transaction& tx, std::string_view org, const NewOrderInput& in) {
    // The lock comes before the lookup, so two submissions with one request id run one after the
    // other; the second finds the first's order once that commits.
    db::lock_submission(tx, "diagnostic_order", org, *in.request_id);
    auto r = tx.exec("SELECT id, order_number, patient_id FROM diagnostic_orders "
                     "WHERE organization_id = $1 AND request_id = $2::uuid",
                     org, *in.request_id);
    if (r.empty()) return std::nullopt;
    // A reused request id for a different patient is refused instead of returning the other
    // patient's order.
    if (r[0].str(2) != in.patient_id) throw ActionError("This request was already used for another order.");
    return stored_order(tx, org, r[0].str(0), r[0].str(1));
}

void check_patient(db::Transaction& tx, std::string_view org, const NewOrderInput& in) {
    // The uuid check comes first so that malformed text never reaches the ::uuid cast.
    if (!args::is_uuid(in.patient_id) ||
        tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted", in.patient_id,
                org)
            .empty())
        throw ActionError("Patient not found in this hospital organization.");
    if (in.referred_by_doctor_id &&
        (!args::is_uuid(*in.referred_by_doctor_id) ||
         tx.exec("SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2", *in.referred_by_doctor_id, org)
             .empty()))
        throw ActionError("Referring doctor not found in this hospital organization.");
}

// The episode the order bills to: the visit's, else the patient's newest open one.
std::optional<std::string> episode_for(db::Transaction& tx, std::string_view org, const NewOrderInput& in) {
    // A visit that is not this patient's in this organisation is refused. A found visit without an
    // episode falls through to the open-episode lookup.
    if (in.visit_id) {
        constexpr std::string_view kNoVisit = "Visit not found for this patient.";
        if (!args::is_uuid(*in.visit_id)) throw ActionError(std::string(kNoVisit));
        auto visit = tx.exec("SELECT episode_id FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 "
                             "AND patient_id = $3::uuid",
                             *in.visit_id, org, in.patient_id);
        if (visit.empty()) throw ActionError(std::string(kNoVisit));
        if (!visit[0].is_null(0)) return visit[0].str(0);
    }
    // Ties on opened_at are broken by created_at, both newest first; with no open episode the
    // order gets none.
    auto open = tx.exec("SELECT id FROM patient_care_episodes WHERE organization_id = $1 AND patient_id = $2::uuid "
                        "AND status = 'OPEN' ORDER BY opened_at DESC, created_at DESC LIMIT 1",
                        org, in.patient_id);
    return open.empty() ? std::nullopt : std::optional<std::string>(open[0].str(0));
}

// The tests in the order chosen, each at its current price.
std::vector<OrderedTest> orderable_tests(db::Transaction& tx, std::string_view org, const NewOrderInput& in) {
    // Validated before the ::uuid cast in the query below.
    if (!std::all_of(in.test_ids.begin(), in.test_ids.end(), [](const std::string& id) { return args::is_uuid(id); }))
        throw ActionError(std::string(kTestsUnavailable));
    // WITH ORDINALITY numbers the ids as chosen and ORDER BY x.n keeps that order. Inactive tests,
    // tests of another organisation and unknown ids drop out of the join.
    auto r = tx.exec(
        "SELECT t.id, t.price::text FROM jsonb_array_elements_text($2::jsonb) WITH ORDINALITY AS x(test_id, n) "
        "JOIN diagnostic_tests t ON t.id = x.test_id::uuid AND t.organization_id = $1 AND t.is_active "
        "ORDER BY x.n",
        org, Json(in.test_ids).dump());
    // Any dropped test makes the row count fall short, so the whole order is refused.
    if (static_cast<std::size_t>(r.size()) != in.test_ids.size()) throw ActionError(std::string(kTestsUnavailable));
    std::vector<OrderedTest> tests;
    // A price that fails to parse is taken as zero.
    for (int i = 0; i < r.size(); ++i) tests.push_back({r[i].str(0), Money::parse(r[i].str(1)).value_or(Money())});
    return tests;
}

}  // namespace

CreatedOrder create_diagnostic_order_atomic(db::Transaction& tx, std::string_view org, std::string_view user_id,
                                            const NewOrderInput& in, std::chrono::system_clock::time_point now) {
    // The replay path runs before any check, so a repeated request returns the earlier order even
    // if the patient or tests have changed since.
    if (in.request_id)
        if (auto earlier = earlier_submission(tx, org, in)) return *earlier;
    check_patient(tx, org, in);
    const auto episode = episode_for(tx, org, in);
    // Every check that can refuse runs before a number is drawn from the counter.
    const std::vector<OrderedTest> tests = orderable_tests(tx, org, in);

    // The counter row stays locked until commit: concurrent desks never share a number.
    const std::string number =
        order_number(now, db::next_business_number(tx, org, "lab_order", order_number_scope(now)));
    // nullif turns an empty user id, as the demo seed passes, into a NULL created_by.
    auto order = tx.exec(
        "INSERT INTO diagnostic_orders (organization_id, order_number, patient_id, visit_id, episode_id, "
        " referred_by_doctor_id, clinical_notes, request_id, created_by) "
        "VALUES ($1, $2, $3::uuid, $4::uuid, $5::uuid, $6::uuid, $7, $8::uuid, nullif($9, '')::uuid) RETURNING id",
        org, number, in.patient_id, in.visit_id, episode, in.referred_by_doctor_id, in.clinical_notes, in.request_id,
        user_id);
    const std::string order_id = order[0].str(0);

    // Line numbers start at 1 in the chosen order. All items go in one INSERT that unpacks this
    // JSON array.
    Json lines = Json::array();
    Money total;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        lines.push_back({{"test_id", tests[i].id}, {"line_number", i + 1}, {"price", tests[i].price.to_string()}});
        total += tests[i].price;
    }
    tx.exec(
        "INSERT INTO diagnostic_order_items (organization_id, order_id, line_number, test_id, price) "
        "SELECT $1, $2::uuid, l.line_number, l.test_id, l.price "
        "FROM jsonb_to_recordset($3::jsonb) AS l(test_id uuid, line_number integer, price numeric)",
        org, order_id, lines.dump());
    // The returned total is the sum of the prices just stored, for example 450.00 + 300.00 gives
    // 750.00.
    return {order_id, number, static_cast<std::int64_t>(tests.size()), total};
}

std::string deliver_diagnostic_order(db::Transaction& tx, std::string_view org, std::string_view order_id) {
    // FOR UPDATE holds the row, so two concurrent deliveries run one after the other and the
    // second sees DELIVERED.
    auto order = tx.exec("SELECT status FROM diagnostic_orders WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
                         order_id, org);
    if (order.empty()) throw ActionError(std::string(kOrderNotFound));
    const std::string status = order[0].str(0);
    // Already-delivered gets its own message before the general not-verified refusal.
    if (status == "DELIVERED") throw ActionError("Report has already been delivered.");
    if (status != "VERIFIED") throw ActionError("Only a verified report can be delivered.");
    auto delivered = tx.exec("UPDATE diagnostic_orders SET status = 'DELIVERED', updated_at = now() "
                             "WHERE id = $1::uuid AND organization_id = $2 RETURNING updated_at",
                             order_id, org);
    tx.exec("UPDATE diagnostic_order_items SET status = 'DELIVERED', updated_at = now() "
            "WHERE order_id = $1::uuid AND organization_id = $2",
            order_id, org);
    // The time returned is the updated_at that the UPDATE wrote, taken from its RETURNING row.
    return db::scalar_json(delivered).get<std::string>();
}

}  // namespace vhms::diagnostics
