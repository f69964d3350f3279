/*
 * Records which referral agent brought a patient and reads that record back for billing.
 * attribute_referral checks the agent and serialises per patient. It then supersedes the ACTIVE
 * attribution for the same patient and visit and inserts a new one carrying snapshots of the
 * agent's code and name. The billing lookup adds conditions to kAttributionSelect, first_found
 * turns the first row into a BillingAttribution, and billing_attribution_json renders it for the
 * counter.
 */
#include "modules/referrals/attributions.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/submission_lock.hpp"
#include "modules/referrals/agents.hpp"
#include "modules/referrals/referral_rules.hpp"

namespace vhms::referrals {
namespace {

std::optional<BillingAttribution> first_found(const db::Result& r) {
    if (r.empty()) return std::nullopt;
    const db::Row row = r[0];
    // A rate that reads as zero or below is replaced by kDefaultRate.
    std::int64_t rate = rate_from_text(row.str(5));
    return BillingAttribution{.attribution_id = row.str(0),
                              .agent_id = row.str(1),
                              .agent_code = row.str(2),
                              .full_name = row.str(3),
                              .agent_type = row.str(4),
                              .rate = rate > 0 ? rate : kDefaultRate,
                              .eligible = row.boolean(6),
                              .visit_id = row.is_null(7) ? std::nullopt : std::optional(row.str(7))};
}

// The inner join keeps only attributions whose agent row exists, and the snapshots fill in when
// that row's code or name is null. Eligibility is computed here as active and commission-eligible,
// so an archived agent comes back ineligible.
constexpr std::string_view kAttributionSelect =
    "SELECT a.id, a.referral_agent_id, coalesce(g.agent_code, a.referral_code_snapshot), "
    " coalesce(g.full_name, a.referral_name_snapshot), g.agent_type, g.commission_rate_percent::text, "
    " g.is_active AND g.is_commission_eligible, a.visit_id "
    "FROM patient_referral_attributions a JOIN referral_agents g ON g.id = a.referral_agent_id "
    "WHERE a.organization_id = $1 AND a.status = 'ACTIVE' ";

}  // namespace

std::string attribute_referral(db::Transaction& tx, std::string_view org_id, const Attribution& a) {
    const auto agent = find_agent(tx, org_id, a.agent_id);
    if (!agent || !agent->active) throw ActionError("Selected referral agent is inactive or unavailable.");
    // Two desks attributing the same patient at once: one after the other, so one stays in force.
    db::lock_submission(tx, "referral_attribution", org_id, a.patient_id);
    // IS NOT DISTINCT FROM matches a null visit to a null visit. A registration attribution
    // therefore supersedes only the earlier registration one, and a visit's attribution supersedes
    // only that visit's.
    tx.exec("UPDATE patient_referral_attributions SET status = 'SUPERSEDED' "
            "WHERE organization_id = $1 AND patient_id = $2::uuid AND visit_id IS NOT DISTINCT FROM $3::uuid "
            " AND status = 'ACTIVE'",
            org_id, a.patient_id, a.visit_id);
    // Empty assigned_by and notes are stored as NULL.
    return tx
        .exec("INSERT INTO patient_referral_attributions (organization_id, patient_id, visit_id, referral_agent_id, "
              " referral_code_snapshot, referral_name_snapshot, assigned_by, notes) "
              "VALUES ($1, $2::uuid, $3::uuid, $4::uuid, $5, $6, nullif($7, '')::uuid, nullif($8, '')) RETURNING id",
              org_id, a.patient_id, a.visit_id, agent->id, agent->code, agent->name, a.assigned_by, a.notes)[0]
        .str(0);
}

std::optional<BillingAttribution> get_patient_referral_attribution_for_billing(
    db::Transaction& tx, std::string_view org_id, std::string_view patient_id,
    const std::optional<std::string>& visit_id) {
    if (!args::is_uuid(patient_id)) return std::nullopt;
    // A visit id that is not a UUID skips the visit lookup and goes straight to the patient-wide
    // fallback.
    if (visit_id && args::is_uuid(*visit_id))
        if (auto found = first_found(tx.exec(std::string(kAttributionSelect) +
                                                 "AND a.patient_id = $2::uuid AND a.visit_id = $3::uuid",
                                             org_id, patient_id, *visit_id)))
            return found;
    // The fallback may return an attribution made for another visit. Ties on created_at go to the
    // larger id.
    return first_found(tx.exec(std::string(kAttributionSelect) +
                                   "AND a.patient_id = $2::uuid ORDER BY a.created_at DESC, a.id DESC LIMIT 1",
                               org_id, patient_id));
}

Json billing_attribution_json(const BillingAttribution& a) {
    // An empty agent type is shown as DOCTOR. The source is ADMISSION when the attribution has a
    // visit and REGISTRATION otherwise.
    return {{"attributionId", a.attribution_id},
            {"referralAgentId", a.agent_id},
            {"agentCode", a.agent_code},
            {"fullName", a.full_name},
            {"agentType", a.agent_type.empty() ? "DOCTOR" : a.agent_type},
            {"commissionRatePercent", rate_percent(a.rate)},
            {"source", a.visit_id ? "ADMISSION" : "REGISTRATION"},
            {"isEligible", a.eligible},
            {"visitId", a.visit_id ? Json(*a.visit_id) : Json(nullptr)}};
}

}  // namespace vhms::referrals
