/*
 * Builds the invoice JSON the billing pages read, entirely in SQL. kInvoiceJson turns one invoices
 * row, aliased i, into an object carrying its items, payments, refunds and patient. The database
 * hands that object back as text, which Json::parse reads. load_invoices wraps it in a filtered,
 * limited list, and load_invoice applies it to one row.
 */
#include "modules/billing/invoice_reads.hpp"

#include <utility>

namespace vhms::billing {
namespace {

// The row (less the submission key) with its children and patient.
constexpr std::string_view kInvoiceJson =
    "to_jsonb(i) - 'request_id' || jsonb_build_object("
    " 'items', (SELECT coalesce(jsonb_agg(jsonb_build_object('id', it.id, 'item_name', it.item_name,"
    "   'service_category', it.service_category, 'unit_price', it.unit_price, 'quantity', it.quantity,"
    "   'total_price', it.total_price, 'reference_id', it.reference_id) ORDER BY it.line_number), '[]')"
    "   FROM invoice_items it WHERE it.invoice_id = i.id),"
    " 'payments', (SELECT coalesce(jsonb_agg(jsonb_build_object('id', p.id, 'receipt_number', p.receipt_number,"
    "   'payment_method', p.payment_method, 'amount', p.amount, 'payment_date', p.payment_date,"
    "   'created_at', p.created_at) ORDER BY p.created_at), '[]') FROM payments p WHERE p.invoice_id = i.id),"
    " 'refunds', (SELECT coalesce(jsonb_agg(to_jsonb(r) ORDER BY r.created_at), '[]') FROM refunds r"
    "   WHERE r.invoice_id = i.id),"
    " 'patient', (SELECT jsonb_build_object('id', pt.id, 'patient_code', pt.patient_code, 'full_name', pt.full_name,"
    "   'phone', pt.phone, 'gender', pt.gender, 'address', pt.address, 'age', pt.age, 'blood_group', pt.blood_group)"
    "   FROM patients pt WHERE pt.id = i.patient_id))";

// Placeholders are numbered in the order load_invoices pushes values: $1 is the organization and
// $2 the limit. Then the patient is $3 and the status $4, or the status is $3 when no patient is
// given. Changing either side alone misaligns the parameters.
std::string list_sql(const InvoiceFilter& f) {
    // Fixed fragments only: each filter combination gets its own plan on the matching index.
    std::string sql = "SELECT coalesce(jsonb_agg(x.j ORDER BY x.created_at DESC, x.id DESC), '[]')::text FROM ("
                      " SELECT i.id, i.created_at, " + std::string(kInvoiceJson) + " AS j FROM invoices i"
                      " WHERE i.organization_id = $1 AND NOT i.is_deleted";
    if (f.patient_id) sql += " AND i.patient_id = $3::uuid";
    if (f.status) sql += f.patient_id ? " AND i.status = $4" : " AND i.status = $3";
    // Sorting inside the subquery makes the limit keep the newest rows, and id breaks ties in
    // created_at. The outer jsonb_agg repeats the order because aggregation does not keep it. An
    // empty result becomes '[]'.
    sql += " ORDER BY i.created_at DESC, i.id DESC LIMIT $2) x";
    return sql;
}

}  // namespace

Json load_invoices(db::Transaction& tx, std::string_view org_id, const InvoiceFilter& filter) {
    db::Params params(org_id, filter.limit);
    if (filter.patient_id) params.values.push_back(*filter.patient_id);
    if (filter.status) params.values.push_back(*filter.status);
    return Json::parse(tx.exec(list_sql(filter), std::as_const(params))[0].str(0));
}

Json load_invoice(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id) {
    const auto r = tx.exec("SELECT (" + std::string(kInvoiceJson) +
                               ")::text FROM invoices i WHERE i.organization_id = $1 AND i.id = $2::uuid",
                           org_id, invoice_id);
    // When no row matches, the result is JSON null.
    return r.empty() ? Json(nullptr) : Json::parse(r[0].str(0));
}

}  // namespace vhms::billing
