/*
 * Loads an organisation's diagnostic orders and the items of those orders with two queries, then
 * passes both row sets to order_views_from_rows, which shapes the views. The order query is one of
 * two fixed texts, built once: one plain and one with the search filter added. The item query
 * fetches the items of all listed orders at once through a uuid array literal. So the number of
 * statements stays the same however many orders are listed.
 */
#include "modules/diagnostics/order_views.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/diagnostics/order_view_rules.hpp"

namespace vhms::diagnostics {
namespace {

// Age in whole years on today's Dhaka date: from the date of birth, else the age recorded at
// registration.
constexpr std::string_view kOrderColumns =
    "SELECT o.id, o.organization_id, o.order_number, o.patient_id, o.visit_id, o.episode_id, o.referred_by_doctor_id, "
    " o.status, o.clinical_notes, o.verified_by_profile_id, o.verified_at, o.pathologist_remarks, o.created_at, "
    " o.updated_at, "
    " CASE WHEN p.id IS NULL THEN NULL ELSE json_build_object('id', p.id, 'patient_code', p.patient_code, "
    "  'full_name', p.full_name, 'gender', p.gender, 'phone', p.phone, 'date_of_birth', p.dob, 'age', "
    "  CASE WHEN p.dob IS NOT NULL "
    "   THEN greatest(0, date_part('year', age((now() AT TIME ZONE 'Asia/Dhaka')::date, p.dob)))::int "
    "   ELSE p.age END) END AS patient, "
    " CASE WHEN d.id IS NULL THEN NULL ELSE json_build_object('id', d.id, 'full_name', d.full_name) END AS doctor, "
    " CASE WHEN v.id IS NULL THEN NULL ELSE json_build_object('id', v.id, 'full_name', v.full_name) END "
    "  AS verified_by_doctor "
    "FROM diagnostic_orders o "
    "LEFT JOIN patients p ON p.id = o.patient_id AND p.organization_id = o.organization_id "
    "LEFT JOIN doctors d ON d.id = o.referred_by_doctor_id AND d.organization_id = o.organization_id "
    "LEFT JOIN profiles v ON v.id = o.verified_by_profile_id "
    "WHERE o.organization_id = $1 AND ($2::uuid IS NULL OR o.patient_id = $2::uuid) "
    " AND ($3::text IS NULL OR o.status = $3) ";

// The orders a search names: by number, by a barcode any of its samples carried, or by the
// patient's name or code.
constexpr std::string_view kSearchFilter =
    " AND o.id IN ("
    "  SELECT s.id FROM diagnostic_orders s WHERE s.organization_id = $1 AND s.order_number ILIKE $5 "
    "  UNION SELECT b.order_id FROM sample_barcodes b WHERE b.organization_id = $1 AND b.barcode ILIKE $5 "
    "  UNION SELECT s.id FROM diagnostic_orders s JOIN patients sp ON sp.id = s.patient_id "
    "   WHERE s.organization_id = $1 AND sp.organization_id = $1 "
    "    AND (sp.full_name ILIKE $5 OR sp.patient_code ILIKE $5)) ";

// Appended last to both order texts. $4 is the row limit. o.id DESC breaks ties between orders
// created at the same instant, so the list order is stable between calls.
constexpr std::string_view kNewestFirst = "ORDER BY o.created_at DESC, o.id DESC LIMIT $4";

// Fetches every item of the listed orders in one statement, sorted by order and then line number.
// sample is null when no sample was collected. stored_values is null when the result has no value
// rows, because json_agg over no rows yields null. Otherwise it holds the parameter entries in the
// order they were entered.
constexpr std::string_view kItems =
    "SELECT i.id, i.order_id, i.test_id, t.test_name, t.test_code, i.price, t.specimen_type, i.status, "
    " CASE WHEN s.id IS NULL THEN NULL ELSE json_build_object('barcode', s.barcode, 'specimen_type', s.specimen_type, "
    "  'collected_at', s.collected_at) END AS sample, "
    " r.descriptive_findings, "
    " (SELECT json_agg(json_build_object('id', p.id, 'test_id', p.test_id, 'parameter_name', p.parameter_name, "
    "   'unit', p.unit, 'reference_range_male', p.reference_range_male, "
    "   'reference_range_female', p.reference_range_female, 'reference_range_child', p.reference_range_child, "
    "   'observed_value', v.observed_value, 'is_abnormal', v.is_abnormal) ORDER BY v.created_at, v.id) "
    "  FROM diagnostic_result_values v JOIN diagnostic_test_parameters p ON p.id = v.parameter_id "
    "  WHERE v.result_id = r.id) AS stored_values "
    "FROM diagnostic_order_items i "
    "LEFT JOIN diagnostic_tests t ON t.id = i.test_id "
    "LEFT JOIN sample_collections s ON s.order_item_id = i.id "
    "LEFT JOIN diagnostic_results r ON r.order_item_id = i.id "
    "WHERE i.organization_id = $1 AND i.order_id = ANY($2::uuid[]) "
    "ORDER BY i.order_id, i.line_number";

// Builds the Postgres array literal bound to $2::uuid[]; for example, ids a and b give "{a,b}". A
// comma goes before each id except the first, which is detected by the string still being only the
// opening brace.
std::string uuid_array(const Json& orders) {
    std::string out = "{";
    for (const Json& o : orders) {
        if (out.size() > 1) out += ',';
        out += o.at("id").get<std::string>();
    }
    return out + "}";
}

}  // namespace

// The SQL reads a null $2 or $3 as no filter on patient or status.
Json load_order_views(db::Transaction& tx, std::string_view org, const OrderQuery& q) {
    // These are function-local statics, so each text is concatenated once, on first use, and not
    // on every request.
    static const std::string plain = std::string(kOrderColumns) + std::string(kNewestFirst);
    static const std::string searched = std::string(kOrderColumns) + std::string(kSearchFilter) + std::string(kNewestFirst);
    // Only the searched form binds $5, the contains-pattern of the search text, because the plain
    // text has no fifth placeholder.
    Json orders = q.query ? db::rows_json(tx.exec(searched, org, q.patient_id, q.status, q.limit,
                                                  args::contains_pattern(*q.query)))
                          : db::rows_json(tx.exec(plain, org, q.patient_id, q.status, q.limit));
    // With no orders, the item query is skipped, since it would be run with an empty array.
    if (orders.empty()) return orders;
    const Json items = db::rows_json(tx.exec(kItems, org, uuid_array(orders)));
    return order_views_from_rows(std::move(orders), items);
}

}  // namespace vhms::diagnostics
