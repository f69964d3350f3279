/*
 * Read-only referral actions for the summary figures, a patient's billing attribution and the
 * performance analytics. Each is a thin wrapper that checks its arguments and then passes ctx.tx
 * and the organization to the reads in referral_reads or attributions. Ids and period bounds are
 * checked here, so the SQL only receives well-formed values or null.
 */
#include "access/permissions.hpp"
#include "core/args.hpp"
#include "core/dhaka_time.hpp"
#include "core/text.hpp"
#include "modules/referrals/attributions.hpp"
#include "modules/referrals/referral_reads.hpp"
#include "modules/referrals/referrals_actions.hpp"

namespace vhms::referrals {
namespace {

// An ISO time stamp from the page ("2026-03-01T00:00:00.000Z" or with an offset); nullopt when
// absent. Anything else is refused before it reaches a query.
std::optional<std::string> bound_argument(const Json& a, std::string_view name) {
    auto value = args::trimmed_text(a, name, name, 40);
    if (!value) return std::nullopt;
    // The first ten characters must parse as a date, and the rest may only use digits, "-", ":",
    // "T", ".", "Z", "+" or a space. The query then casts the full text to timestamptz.
    const bool well_formed =
        value->size() >= 10 && parse_date(value->substr(0, 10)) &&
        value->find_first_not_of("0123456789-:T.Z+ ") == std::string::npos;
    if (!well_formed) throw ActionError("The period bound " + *value + " is not a valid date and time.");
    return value;
}

Json get_summary(ActionContext& ctx, const Json&) { return action_ok(referral_summary_metrics(ctx.tx, ctx.org_id())); }

Json get_attribution(ActionContext& ctx, const Json& a) {
    // The action is registered with an empty permission, so access is decided here: either billing
    // creation or referral viewing is enough.
    if (!ctx.has_permission("billing.create") && !ctx.has_permission("referral.view"))
        return action_fail(PermissionDenied("billing.create").what());
    const std::string patient_id = text::trim(args::text_or(a, "patientId", ""));
    // A form with no patient yet is answered with null rather than a failure.
    if (patient_id.empty()) return action_ok(nullptr);
    if (!args::is_uuid(patient_id)) return action_fail("Patient record not found.");
    const auto visit_id = id_argument(a, "visitId", "The visit was not found for this patient.");
    const auto found = get_patient_referral_attribution_for_billing(ctx.tx, ctx.org_id(), patient_id, visit_id);
    return action_ok(found ? billing_attribution_json(*found) : Json(nullptr));
}

Json get_analytics(ActionContext& ctx, const Json& a) {
    // C++ leaves the order of argument evaluation unspecified, so when several arguments are
    // malformed, which refusal comes first is not fixed.
    return action_ok(get_referral_performance_analytics(ctx.tx, ctx.org_id(),
                                                        id_argument(a, "agentId", "Referral agent not found"),
                                                        bound_argument(a, "startDate"), bound_argument(a, "endDate")));
}

}  // namespace

void register_report_actions(ActionRegistry& registry) {
    // {} -> {totalAgents, activeAgents, totalReferredPatients, totalBilledBase, totalCommissionEarned,
    //        totalCommissionPending, totalCommissionSettled}
    registry.add("getReferralSummaryMetricsAction", referral_options("referral.view", "Failed to load summary metrics"),
                 get_summary);
    // {patientId, visitId?} -> the billing attribution record, or null
    registry.add("getPatientReferralAttributionAction",
                 referral_options("", "Failed to load patient referral attribution"), get_attribution);
    // {agentId?, startDate?, endDate?} -> {summary, monthly, yearly, top_agents}
    registry.add("getReferralPerformanceAnalyticsAction",
                 referral_options("referral.report.view", "Failed to load referral performance analytics"),
                 get_analytics);
}

}  // namespace vhms::referrals
