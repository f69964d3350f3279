/*
 * Read-only queries behind the referral pages, each scoped by organization_id bound as $1 and
 * returned as JSON. Two shared SELECT prefixes end inside an open WHERE, so callers append their
 * own AND clauses, ordering and limits. referral_agent_profile reuses both the commission read and
 * the settlement prefix. Optional filters are bound as NULL-able parameters and switched off with
 * the "$n IS NULL OR ..." pattern, so the SQL text stays the same. The summary reads the agents'
 * stored running totals, while the analytics recompute everything from commission and attribution
 * rows in one statement.
 */
#include "modules/referrals/referral_reads.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"

namespace vhms::referrals {
namespace {

// The LEFT JOIN keeps a commission whose invoice row is gone and gives invoice as NULL. The inner
// JOIN on patients drops any commission without a matching patient row. The trailing space lets
// callers append AND clauses directly.
constexpr std::string_view kCommissionSelect =
    "SELECT c.id, c.referral_agent_id, c.referral_code_snapshot, c.referral_name_snapshot, c.invoice_id, "
    " c.invoice_number, c.patient_id, c.billing_subtotal, c.discount_amount, c.commission_base_amount, "
    " c.commission_rate_percent, c.commission_amount, c.amount_paid, c.amount_pending, c.approval_status, "
    " c.settlement_status, c.approval_notes, c.approved_at, c.rejection_reason, c.rejected_at, c.created_at, "
    " CASE WHEN i.id IS NULL THEN NULL ELSE json_build_object('invoice_number', i.invoice_number, "
    "  'grand_total', i.grand_total, 'status', i.status) END AS invoice, "
    " json_build_object('full_name', p.full_name, 'patient_code', p.patient_code) AS patient "
    "FROM referral_commissions c LEFT JOIN invoices i ON i.id = c.invoice_id "
    " JOIN patients p ON p.id = c.patient_id "
    "WHERE c.organization_id = $1 ";

// The inner JOIN returns each settlement with the agent's current code and name, read from
// referral_agents rather than from a snapshot.
constexpr std::string_view kSettlementSelect =
    "SELECT s.id, s.settlement_number, s.settlement_date, s.referral_agent_id, s.payment_method, "
    " s.transaction_reference, s.notes, s.net_paid_amount, s.status, s.journal_entry_id, s.created_at, "
    " g.agent_code, g.full_name "
    "FROM referral_commission_settlements s JOIN referral_agents g ON g.id = s.referral_agent_id "
    "WHERE s.organization_id = $1 ";

}  // namespace

// Archived agents are left out here, but referral_agent_profile does not test archived_at, so
// their profiles still open.
Json referral_agents(db::Transaction& tx, std::string_view org_id) {
    return db::rows_json(tx.exec("SELECT * FROM referral_agents WHERE organization_id = $1 AND archived_at IS NULL "
                                 "ORDER BY full_name, agent_code",
                                 org_id));
}

std::optional<Json> referral_agent_profile(db::Transaction& tx, std::string_view org_id, std::string_view agent_id) {
    // A malformed id returns nullopt before the ::uuid cast is reached, instead of the query
    // failing on the cast.
    if (!args::is_uuid(agent_id)) return std::nullopt;
    const auto agent = tx.exec("SELECT * FROM referral_agents WHERE organization_id = $1 AND id = $2::uuid", org_id,
                               agent_id);
    if (agent.empty()) return std::nullopt;
    // Each part has its own cap, and all are newest first with id breaking ties. Commissions use
    // CommissionFilter's default limit of 100, settlements 50 and attributions 100; rate history
    // has no limit.
    return Json{
        {"agent", db::row_json(agent, 0)},
        {"commissions", referral_commissions(tx, org_id, {.agent_id = std::string(agent_id)})},
        {"settlements", db::rows_json(tx.exec(std::string(kSettlementSelect) +
                                                  "AND s.referral_agent_id = $2::uuid "
                                                  "ORDER BY s.created_at DESC, s.id DESC LIMIT 50",
                                              org_id, agent_id))},
        {"rateHistory", db::rows_json(tx.exec("SELECT id, referral_agent_id, old_rate, new_rate, reason, created_at "
                                              "FROM referral_rate_history WHERE organization_id = $1 "
                                              " AND referral_agent_id = $2::uuid ORDER BY created_at DESC, id DESC",
                                              org_id, agent_id))},
        {"attributions",
         db::rows_json(tx.exec("SELECT a.id, a.patient_id, a.visit_id, a.referral_code_snapshot, "
                               " a.referral_name_snapshot, a.assigned_at, a.status, a.notes, p.full_name, "
                               " p.patient_code FROM patient_referral_attributions a "
                               "JOIN patients p ON p.id = a.patient_id WHERE a.organization_id = $1 "
                               " AND a.referral_agent_id = $2::uuid ORDER BY a.assigned_at DESC, a.id DESC LIMIT 100",
                               org_id, agent_id))}};
}

// A NULL agent_id or settlement_status makes its condition true, so an absent filter matches all
// rows. The row limit is bound as $4.
Json referral_commissions(db::Transaction& tx, std::string_view org_id, const CommissionFilter& filter) {
    return db::rows_json(tx.exec(std::string(kCommissionSelect) +
                                     "AND ($2::uuid IS NULL OR c.referral_agent_id = $2::uuid) "
                                     "AND ($3::text IS NULL OR c.settlement_status = $3) "
                                     "ORDER BY c.created_at DESC, c.id DESC LIMIT $4",
                                 org_id, filter.agent_id, filter.settlement_status, filter.limit));
}

Json referral_settlements(db::Transaction& tx, std::string_view org_id, const std::optional<std::string>& agent_id) {
    return db::rows_json(tx.exec(std::string(kSettlementSelect) +
                                     "AND ($2::uuid IS NULL OR s.referral_agent_id = $2::uuid) "
                                     "ORDER BY s.created_at DESC, s.id DESC LIMIT 100",
                                 org_id, agent_id));
}

Json referral_summary_metrics(db::Transaction& tx, std::string_view org_id) {
    // The money figures are the agents' running totals over live commissions; archived agents'
    // commissions count too.
    const auto r = tx.exec(
        "SELECT count(*) FILTER (WHERE archived_at IS NULL) AS \"totalAgents\", "
        " count(*) FILTER (WHERE archived_at IS NULL AND is_active) AS \"activeAgents\", "
        " (SELECT count(*) FROM patient_referral_attributions WHERE organization_id = $1) AS \"totalReferredPatients\", "
        " coalesce(sum(live_billed_base), 0)::numeric(14,2) AS \"totalBilledBase\", "
        " coalesce(sum(total_commission_earned), 0)::numeric(14,2) AS \"totalCommissionEarned\", "
        " coalesce(sum(live_commission_pending), 0)::numeric(14,2) AS \"totalCommissionPending\", "
        " coalesce(sum(live_commission_paid), 0)::numeric(14,2) AS \"totalCommissionSettled\" "
        "FROM referral_agents WHERE organization_id = $1",
        org_id);
    // totalReferredPatients counts attribution rows, so a patient attributed more than once is
    // counted more than once. The aggregate always yields one row, even with no agents, so row 0
    // exists.
    return db::row_json(r, 0);
}

// Both CTEs take the same agent and period filters. c holds the live commissions with month and
// year computed in Asia/Dhaka time; a holds attributions with the visit type of their visit. An
// attribution with no visit, or whose visit row is missing, counts as OPD. Patients are counted
// distinctly within each figure, so a patient with several visit types appears in each of them.
// top_agents keeps the ten largest by commission, then net revenue, then agent_code.
Json get_referral_performance_analytics(db::Transaction& tx, std::string_view org_id,
                                        const std::optional<std::string>& agent_id,
                                        const std::optional<std::string>& start,
                                        const std::optional<std::string>& end) {
    // Commissions of voided invoices and rejected ones (CANCELLED, REVERSED) earned nothing.
    const auto r = tx.exec(
        "WITH c AS ("
        "  SELECT c.*, to_char(c.created_at AT TIME ZONE 'Asia/Dhaka', 'YYYY-MM') AS month, "
        "   extract(year FROM c.created_at AT TIME ZONE 'Asia/Dhaka')::int AS year "
        "  FROM referral_commissions c WHERE c.organization_id = $1 "
        "   AND ($2::uuid IS NULL OR c.referral_agent_id = $2::uuid) "
        "   AND ($3::timestamptz IS NULL OR c.created_at >= $3::timestamptz) "
        "   AND ($4::timestamptz IS NULL OR c.created_at < $4::timestamptz) "
        "   AND c.settlement_status NOT IN ('CANCELLED', 'REVERSED')), "
        " a AS ("
        "  SELECT a.patient_id, v.visit_type FROM patient_referral_attributions a "
        "  LEFT JOIN patient_visits v ON v.id = a.visit_id WHERE a.organization_id = $1 "
        "   AND ($2::uuid IS NULL OR a.referral_agent_id = $2::uuid) "
        "   AND ($3::timestamptz IS NULL OR a.assigned_at >= $3::timestamptz) "
        "   AND ($4::timestamptz IS NULL OR a.assigned_at < $4::timestamptz)) "
        "SELECT json_build_object("
        " 'summary', json_build_object("
        "  'total_referred_patients', (SELECT count(DISTINCT patient_id) FROM a), "
        "  'opd_referrals', (SELECT count(DISTINCT patient_id) FROM a "
        "    WHERE visit_type IS NULL OR visit_type IN ('OPD', 'EMERGENCY')), "
        "  'ipd_referrals', (SELECT count(DISTINCT patient_id) FROM a WHERE visit_type IN ('IPD', 'SURGERY')), "
        "  'critical_care_referrals', (SELECT count(DISTINCT patient_id) FROM a WHERE visit_type = 'CRITICAL_CARE'), "
        "  'gross_revenue', (SELECT coalesce(sum(billing_subtotal), 0) FROM c), "
        "  'total_discount', (SELECT coalesce(sum(discount_amount), 0) FROM c), "
        "  'net_revenue', (SELECT coalesce(sum(commission_base_amount), 0) FROM c), "
        "  'commission_earned', (SELECT coalesce(sum(commission_amount), 0) FROM c), "
        "  'commission_approved', (SELECT coalesce(sum(commission_amount), 0) FROM c "
        "    WHERE approval_status = 'APPROVED'), "
        "  'commission_paid', (SELECT coalesce(sum(amount_paid), 0) FROM c), "
        "  'commission_outstanding', (SELECT coalesce(sum(amount_pending), 0) FROM c)), "
        " 'monthly', (SELECT coalesce(json_agg(m ORDER BY m.month), '[]') FROM ("
        "   SELECT month, to_char(to_date(month, 'YYYY-MM'), 'FMMonth YYYY') AS month_name, "
        "    count(DISTINCT patient_id) AS referred_patients, sum(billing_subtotal) AS gross_billing, "
        "    sum(discount_amount) AS admission_discount, sum(commission_base_amount) AS net_revenue, "
        "    sum(commission_amount) AS commission_earned, sum(amount_paid) AS commission_paid "
        "   FROM c GROUP BY month) m), "
        " 'yearly', (SELECT coalesce(json_agg(y ORDER BY y.year DESC), '[]') FROM ("
        "   SELECT year, count(DISTINCT patient_id) AS patients, sum(commission_base_amount) AS net_revenue, "
        "    sum(commission_amount) AS commission, sum(amount_paid) AS paid FROM c GROUP BY year) y), "
        " 'top_agents', (SELECT coalesce(json_agg(t ORDER BY t.commission DESC, t.net_revenue DESC, t.agent_code), "
        "   '[]') FROM ("
        "   SELECT g.id AS agent_id, g.agent_code, g.full_name, g.agent_type, g.bmdc_ethics_acknowledged, "
        "    count(DISTINCT c.patient_id) AS patient_count, sum(c.commission_base_amount) AS net_revenue, "
        "    sum(c.commission_amount) AS commission "
        "   FROM c JOIN referral_agents g ON g.id = c.referral_agent_id "
        "   GROUP BY g.id ORDER BY commission DESC, net_revenue DESC, g.agent_code LIMIT 10) t))",
        org_id, agent_id, start, end);
    // The statement returns one row with a single JSON text column, parsed back into Json.
    // coalesce turns empty groups into [] rather than null.
    return Json::parse(r[0].str(0));
}

}  // namespace vhms::referrals
