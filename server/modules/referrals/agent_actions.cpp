/*
 * Turns referral-agent requests from the action layer into calls on the agent store. Each handler
 * reads its JSON arguments, checks permission where its registration leaves that open, calls the
 * agents functions inside the action's transaction, and audits each change. The reads are
 * registered with an empty permission string and check referral.view (or billing.create for the
 * billing search) themselves. Create, rate change and archive are registered with referral.manage.
 * Failures come back either through action_fail or as ActionError thrown from the lower layer.
 */
#include "access/permissions.hpp"
#include "core/args.hpp"
#include "modules/referrals/agents.hpp"
#include "modules/referrals/referral_reads.hpp"
#include "modules/referrals/referral_rules.hpp"
#include "modules/referrals/referrals_actions.hpp"

namespace vhms::referrals {
namespace {

// Default length cap for short text fields; kMaxNote caps free-form notes.
constexpr std::size_t kMaxName = 200;
constexpr std::size_t kMaxNote = 1000;

std::optional<std::string> text_arg(const Json& a, std::string_view name, std::string_view label,
                                    std::size_t max = kMaxName) {
    return args::trimmed_text(a, name, label, max);
}

// The rate a form sent, 10 % when absent; refused outside 1-40 %.
std::int64_t rate_argument(const Json& a, std::string_view name) {
    // An absent field yields the default rate. A value that is present but outside the allowed
    // range throws rather than being clamped.
    const auto typed = args::number(a, name);
    if (!typed) return kDefaultRate;
    const auto rate = rate_from_percent(*typed);
    if (!rate) throw ActionError(std::string(kRateRefusal));
    return *rate;
}

// Full profiles carry financial columns, so this handler demands referral.view itself. The
// non-financial directory is searchReferralAgentsAction.
Json get_agents(ActionContext& ctx, const Json&) {
    if (!ctx.has_permission("referral.view"))
        return action_fail(
            "403 Forbidden: Management authority required to view full financial referral agent profiles. Use safe "
            "directory for non-financial intake.");
    return action_ok(referral_agents(ctx.tx, ctx.org_id()));
}

Json get_agent_by_id(ActionContext& ctx, const Json& a) {
    if (!ctx.has_permission("referral.view"))
        return action_fail(
            "403 Forbidden: Management authority required to view agent detail profile and financial ledger.");
    // A malformed id, a missing id and an unknown agent all produce the same not-found reply.
    const auto id = id_argument(a, "agentId", "Referral agent not found");
    auto profile = id ? referral_agent_profile(ctx.tx, ctx.org_id(), *id) : std::nullopt;
    if (!profile) return action_fail("Referral agent not found");
    return action_ok(std::move(*profile));
}

// Search text is capped at 100 characters. When it is absent or empty, the search matches every
// active agent, up to the search limit.
std::string query_of(const Json& a) { return text_arg(a, "query", "Search text", 100).value_or(""); }

Json search_agents(ActionContext& ctx, const Json& a) {
    return action_ok(search_active_referral_agents(ctx.tx, ctx.org_id(), query_of(a)));
}

Json search_agents_for_billing(ActionContext& ctx, const Json& a) {
    // Holders of either billing.create or referral.view may see rates here; the refusal message
    // names billing.create.
    if (!ctx.has_permission("billing.create") && !ctx.has_permission("referral.view"))
        return action_fail(PermissionDenied("billing.create").what());
    return action_ok(search_referral_agents_for_billing(ctx.tx, ctx.org_id(), query_of(a)));
}

Json create_agent(ActionContext& ctx, const Json& a) {
    NewAgent agent;
    // Name and phone are required. Unset optional fields stay empty optionals, and the defaults
    // are type COMMUNITY_PC, commission eligible and ethics not acknowledged.
    agent.full_name = text_arg(a, "fullName", "Full name").value_or("");
    if (agent.full_name.empty()) return action_fail("Full name required");
    agent.phone = text_arg(a, "phone", "Phone number", 40).value_or("");
    if (agent.phone.empty()) return action_fail("Phone number required");
    agent.rate = rate_argument(a, "commissionRatePercent");
    agent.agent_type = text_arg(a, "agentType", "Partner type", 40).value_or("COMMUNITY_PC");
    agent.email = text_arg(a, "email", "Email address");
    agent.address = text_arg(a, "address", "Postal address", 500);
    agent.license_no = text_arg(a, "professionalRegistrationNo", "Registration number", 60);
    agent.notes = text_arg(a, "notes", "Notes", kMaxNote);
    agent.compliance_notes = text_arg(a, "complianceNotes", "Compliance notes", kMaxNote);
    agent.is_eligible = args::boolean(a, "isCommissionEligible").value_or(true);
    agent.ethics_acknowledged = args::boolean(a, "bmdcEthicsAcknowledged").value_or(false);
    agent.created_by = ctx.user_id();
    // The insert returns only the id, so the row is read back to give the response and the audit
    // the generated agent_code.
    const std::string id = create_referral_agent_atomic(ctx.tx, ctx.org_id(), agent);
    Json row = agent_row(ctx.tx, ctx.org_id(), id);
    ctx.audit({.module = "REFERRAL", .action = "CREATE", .entity_type = "referral_agent", .entity_id = id,
               .new_values = {{"agent_code", row["agent_code"]},
                              {"full_name", agent.full_name},
                              {"agent_type", agent.agent_type},
                              {"commission_rate_percent", rate_percent(agent.rate)}}});
    return action_ok(std::move(row));
}

Json update_rate(ActionContext& ctx, const Json& a) {
    // Presence is checked first because rate_argument would otherwise substitute the default rate
    // for a missing value.
    if (!args::number(a, "newRatePercent")) return action_fail(std::string(kRateRefusal));
    const std::int64_t rate = rate_argument(a, "newRatePercent");
    const auto id = id_argument(a, "agentId", "Referral agent not found");
    if (!id) return action_fail("Referral agent not found");
    // An absent or blank reason falls back to a fixed text, which goes into the rate history and
    // the audit.
    const std::string reason = text_arg(a, "reason", "Reason", 500).value_or("Management rate adjustment");
    update_referral_agent_rate_atomic(ctx.tx, ctx.org_id(), *id, rate, reason, ctx.user_id());
    ctx.audit({.module = "REFERRAL", .action = "UPDATE", .entity_type = "referral_agent", .entity_id = *id,
               .new_values = {{"commission_rate_percent", rate_percent(rate)}, {"reason", reason}}});
    return action_ok({{"success", true}});
}

Json deactivate_agent(ActionContext& ctx, const Json& a) {
    const auto id = id_argument(a, "agentId", "Referral agent not found");
    if (!id) return action_fail("Referral agent not found");
    // Throws for an unknown or already-archived agent; the returned code goes into the audit.
    const AgentRef agent = deactivate_referral_agent(ctx.tx, ctx.org_id(), *id);
    ctx.audit({.module = "REFERRAL", .action = "ARCHIVE", .entity_type = "referral_agent", .entity_id = *id,
               .new_values = {{"agent_code", agent.code}, {"is_active", false}}});
    return action_ok({{"success", true}});
}

}  // namespace

// Maps each client action name to its handler, together with its permission and fallback failure
// message.
void register_agent_actions(ActionRegistry& registry) {
    // {} -> agents not archived, by name, every column
    registry.add("getReferralAgentsAction", referral_options("", "Failed to load referral agents"), get_agents);
    // {agentId} -> {agent, commissions, settlements, rateHistory, attributions}
    registry.add("getReferralAgentByIdAction", referral_options("", "Failed to load agent profile details"),
                 get_agent_by_id);
    // {query?} -> [{id, agent_code, full_name, agent_type, phone}]: the intake's safe directory
    registry.add("searchReferralAgentsAction", referral_options("", "Failed to search referral agents"),
                 search_agents);
    // {query?} -> the same with commission_rate_percent and is_commission_eligible
    registry.add("searchReferralAgentsForBillingAction",
                 referral_options("", "Failed to search referral agents for billing"), search_agents_for_billing);
    // {fullName, phone, agentType?, commissionRatePercent? (10), email?, address?, professionalRegistrationNo?,
    //  notes?, isCommissionEligible?, bmdcEthicsAcknowledged?, complianceNotes?} -> the agent row
    registry.add("createReferralAgentAction", referral_options("referral.manage", "Failed to create referral agent"),
                 create_agent);
    // {agentId, newRatePercent, reason?} -> {success}
    registry.add("updateReferralAgentRateAction",
                 referral_options("referral.manage", "Failed to update commission rate"), update_rate);
    // {agentId} -> {success}
    registry.add("deactivateReferralAgentAction", referral_options("referral.manage", "Failed to deactivate agent"),
                 deactivate_agent);
}

}  // namespace vhms::referrals
