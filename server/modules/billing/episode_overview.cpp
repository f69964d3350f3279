/*
 * Gathers everything a billing screen needs for one patient episode into one JSON object.
 * resolve_patient_reference turns typed input into a patient id. get_episode_billing_overview
 * picks the episode, prices its unbilled lines, runs the fixed JSON-aggregate queries, and sums
 * invoices into this-episode, other and lifetime totals. It also reports how much admission
 * discount is left. Every query runs in the caller's transaction with the organization id as $1.
 */
#include "modules/billing/episode_overview.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/bd_phone.hpp"
#include "core/text.hpp"
#include "modules/billing/episode_accruals.hpp"
#include "modules/billing/episode_store.hpp"

namespace vhms::billing {
namespace {

// Each query given here aggregates without GROUP BY and coalesces to '[]', so it always returns
// exactly one row holding JSON text, even when nothing matches.
Json json_list(db::Transaction& tx, std::string_view sql, std::string_view org_id, std::string_view id) {
    return Json::parse(tx.exec(sql, org_id, id)[0].str(0));
}

// A NULL or unparseable sum reads as 0.0.
double number(const db::Row& row, int c) { return Money::parse(row.str(c)).value_or(Money()).to_double(); }

// Visits of the episode in admission order, with id breaking ties; a missing OPD fee is reported
// as 0.
constexpr std::string_view kEncounters =
    "SELECT coalesce(json_agg(json_build_object('id', v.id, 'visit_type', v.visit_type, "
    " 'visit_number', v.visit_number, 'doctor_name', d.full_name, 'status', v.status, 'admitted_at', v.admitted_at, "
    " 'discharged_at', v.discharged_at, 'opd_fee_snapshot', coalesce(v.opd_fee_snapshot, 0)::float8) "
    " ORDER BY v.admitted_at, v.id), '[]')::text "
    "FROM patient_visits v LEFT JOIN doctors d ON d.id = v.doctor_id "
    "WHERE v.organization_id = $1 AND v.episode_id = $2::uuid";

// A row with a cabin_id is a CABIN, otherwise a BED. The number shown comes from whichever of the
// two joins matched.
constexpr std::string_view kResources =
    "SELECT coalesce(json_agg(json_build_object('id', a.id, "
    " 'resource_type', CASE WHEN a.cabin_id IS NULL THEN 'BED' ELSE 'CABIN' END, "
    " 'resource_number', coalesce(b.bed_number, c.cabin_number), 'ward_name', w.name, 'status', a.status, "
    " 'assigned_at', a.assigned_at, 'vacated_at', a.vacated_at, 'daily_charge', a.daily_charge::float8) "
    " ORDER BY a.assigned_at, a.id), '[]')::text "
    "FROM bed_assignments a JOIN patient_visits v ON v.id = a.visit_id "
    "LEFT JOIN beds b ON b.id = a.bed_id LEFT JOIN wards w ON w.id = b.ward_id LEFT JOIN cabins c ON c.id = a.cabin_id "
    "WHERE a.organization_id = $1 AND v.episode_id = $2::uuid";

constexpr std::string_view kCriticalCare =
    "SELECT coalesce(json_agg(json_build_object('id', cc.id, 'unit_name', u.unit_name, 'unit_type', u.unit_type, "
    " 'bed_number', cc.bed_number, 'status', cc.status, 'admission_time', cc.admission_time, "
    " 'discharge_time', cc.discharge_time, 'daily_charge', cc.daily_charge::float8, "
    " 'ventilator_required', cc.ventilator_required) ORDER BY cc.admission_time, cc.id), '[]')::text "
    "FROM critical_care_admissions cc JOIN patient_visits v ON v.id = cc.visit_id "
    "LEFT JOIN critical_care_units u ON u.id = cc.unit_id "
    "WHERE cc.organization_id = $1 AND v.episode_id = $2::uuid";

// Only ACTIVE waivers are listed, so a restored waiver drops out of this list. A blank or NULL
// waiver name is shown as 'Staff Member'.
constexpr std::string_view kWaivers =
    "SELECT coalesce(json_agg(json_build_object('id', id, 'reference_id', reference_id, "
    " 'service_category', service_category, 'item_name', item_name, 'waived_amount', waived_amount::float8, "
    " 'waiver_reason', waiver_reason, 'waived_by', waived_by, "
    " 'waived_by_name', coalesce(nullif(waived_by_name, ''), 'Staff Member'), 'created_at', created_at, "
    " 'status', status) ORDER BY created_at, id), '[]')::text "
    "FROM episode_service_waivers WHERE organization_id = $1 AND episode_id = $2::uuid AND status = 'ACTIVE'";

// Invoices of the episode come newest first, each with its items in line order and its payments in
// creation order. Deleted invoices are left out, while voided ones stay listed.
constexpr std::string_view kInvoices =
    "SELECT coalesce(json_agg(json_build_object('id', i.id, 'invoice_number', i.invoice_number, "
    " 'created_at', i.created_at, 'is_episode_settlement', i.is_episode_settlement, "
    " 'subtotal', i.subtotal::float8, 'discount_amount', i.discount_amount::float8, "
    " 'grand_total', i.grand_total::float8, 'paid_amount', i.paid_amount::float8, "
    " 'due_amount', i.due_amount::float8, 'status', i.status, "
    " 'items', (SELECT coalesce(json_agg(json_build_object('item_name', it.item_name, 'quantity', it.quantity::float8, "
    "   'unit_price', it.unit_price::float8, 'total_price', it.total_price::float8, 'reference_id', it.reference_id) "
    "   ORDER BY it.line_number), '[]') FROM invoice_items it WHERE it.invoice_id = i.id), "
    " 'payments', (SELECT coalesce(json_agg(json_build_object('receipt_number', p.receipt_number, "
    "   'payment_method', p.payment_method, 'payment_date', p.payment_date, 'amount', p.amount::float8) "
    "   ORDER BY p.created_at), '[]') FROM payments p WHERE p.invoice_id = i.id)) "
    " ORDER BY i.created_at DESC, i.id), '[]')::text "
    "FROM invoices i WHERE i.organization_id = $1 AND i.episode_id = $2::uuid AND NOT i.is_deleted";

}  // namespace

// A trimmed input that is already a UUID is returned unchanged, without a lookup.
std::string resolve_patient_reference(db::Transaction& tx, std::string_view org_id, std::string_view reference) {
    const std::string trimmed = text::trim(reference);
    if (args::is_uuid(trimmed)) return trimmed;
    std::string cleaned;
    // The characters , ( ) . % " and ' are dropped before matching.
    for (const char c : trimmed)
        if (std::string_view(",().%\"'").find(c) == std::string_view::npos) cleaned += c;
    cleaned = text::trim(cleaned);
    // If nothing remains after cleaning, the trimmed text is handed back as it is.
    if (cleaned.empty()) return trimmed;
    // A row matches by patient code, registration serial, raw phone or normalized phone. Exact
    // code or serial matches sort first, then the newest patient. nullif stops an empty normalized
    // phone from matching patients whose normalized phone is empty.
    const auto r = tx.exec(
        "SELECT id FROM patients WHERE organization_id = $1 AND NOT is_deleted "
        " AND (patient_code = $2 OR registration_serial = $2 OR phone = $2 OR normalized_phone = nullif($3, '')) "
        "ORDER BY (patient_code = $2 OR registration_serial = $2) DESC, created_at DESC LIMIT 1",
        org_id, cleaned, normalize_bd_phone(cleaned));
    // When nothing matches, the trimmed text is returned rather than an error, and the caller
    // receives it as the reference.
    return r.empty() ? trimmed : r[0].str(0);
}

Json get_episode_billing_overview(db::Transaction& tx, std::string_view org_id, std::string_view patient_id,
                                  const std::optional<std::string>& episode_id,
                                  const std::optional<std::string>& as_of) {
    // An explicit episode id wins; otherwise the patient's current episode is used. Either way,
    // the episode must be found for this patient or kNoEpisode is thrown.
    const std::optional<std::string> chosen = episode_id ? episode_id : current_episode_id(tx, org_id, patient_id);
    const auto episode = chosen ? find_episode(tx, org_id, *chosen, std::string(patient_id), false) : std::nullopt;
    if (!episode) throw ActionError(std::string(kNoEpisode));

    // as_of is passed through, so the unbilled lines and their total can be priced for a chosen
    // moment.
    const auto lines = episode_unbilled_lines(tx, org_id, episode->id, episode->patient_id, as_of);
    Json line_list = Json::array();
    for (const auto& l : lines) line_list.push_back(l.to_json());

    const auto patient = tx.exec(
        "SELECT json_build_object('id', id, 'full_name', full_name, 'patient_code', patient_code, "
        " 'registration_serial', registration_serial, 'gender', gender, 'phone', phone)::text "
        "FROM patients WHERE organization_id = $1 AND id = $2::uuid",
        org_id, episode->patient_id);
    const auto primary = tx.exec(
        "SELECT id FROM patient_visits WHERE organization_id = $1 AND episode_id = $2::uuid "
        "ORDER BY admitted_at, created_at, id LIMIT 1",
        org_id, episode->id);
    // Voided invoices are excluded from every sum. IS DISTINCT FROM counts invoices with a NULL
    // episode as previous, so episode plus previous always equals lifetime. Column 9 is the
    // discount already taken by this episode's invoices.
    const auto sums = tx.exec(
        "SELECT coalesce(sum(grand_total) FILTER (WHERE episode_id = $3::uuid), 0)::text, "
        " coalesce(sum(paid_amount) FILTER (WHERE episode_id = $3::uuid), 0)::text, "
        " coalesce(sum(due_amount) FILTER (WHERE episode_id = $3::uuid), 0)::text, "
        " coalesce(sum(grand_total) FILTER (WHERE episode_id IS DISTINCT FROM $3::uuid), 0)::text, "
        " coalesce(sum(paid_amount) FILTER (WHERE episode_id IS DISTINCT FROM $3::uuid), 0)::text, "
        " coalesce(sum(due_amount) FILTER (WHERE episode_id IS DISTINCT FROM $3::uuid), 0)::text, "
        " coalesce(sum(grand_total), 0)::text, coalesce(sum(paid_amount), 0)::text, coalesce(sum(due_amount), 0)::text, "
        " coalesce(sum(discount_amount) FILTER (WHERE episode_id = $3::uuid), 0)::text "
        "FROM invoices WHERE organization_id = $1 AND patient_id = $2::uuid AND NOT is_voided",
        org_id, episode->patient_id, episode->id);
    const db::Row s = sums[0];
    // The admission discount is granted once: what earlier invoices of the episode took is spent.
    const Money discount_left =
        std::max(Money(), episode->admission_discount - Money::parse(s.str(9)).value_or(Money()));

    return {{"episode_id", episode->id},
            {"episode_number", episode->episode_number},
            {"episode_status", episode->status},
            {"patient", patient.empty() ? Json(nullptr) : Json::parse(patient[0].str(0))},
            {"primary_visit_id", primary.empty() ? Json(nullptr) : Json(primary[0].str(0))},
            {"lines", std::move(line_list)},
            {"waived_items", json_list(tx, kWaivers, org_id, episode->id)},
            {"encounters", json_list(tx, kEncounters, org_id, episode->id)},
            {"resources", json_list(tx, kResources, org_id, episode->id)},
            {"critical_care", json_list(tx, kCriticalCare, org_id, episode->id)},
            {"invoice_history", json_list(tx, kInvoices, org_id, episode->id)},
            {"total", lines_total(lines).to_double()},
            {"admission_discount_amount", discount_left.to_double()},
            {"admission_discount_reason", discount_left > Money() && episode->admission_discount_reason
                                              ? Json(*episode->admission_discount_reason)
                                              : Json(nullptr)},
            {"referral_agent_id", episode->referral_agent_id ? Json(*episode->referral_agent_id) : Json(nullptr)},
            {"episode_invoiced", number(s, 0)},
            {"episode_paid", number(s, 1)},
            {"episode_due", number(s, 2)},
            {"previous_invoiced", number(s, 3)},
            {"previous_paid", number(s, 4)},
            {"previous_due", number(s, 5)},
            {"lifetime_invoiced", number(s, 6)},
            {"lifetime_paid", number(s, 7)},
            {"lifetime_due", number(s, 8)},
            {"success", true}};
}

}  // namespace vhms::billing
