/*
 * Reads and writes referral_agents rows for one organisation inside a transaction supplied by the
 * caller. require_agent is the single lookup by id: it refuses non-UUIDs before querying, can lock
 * the row, and throws ActionError when nothing matches, which find_agent turns into an empty
 * optional. Rate changes and archiving lock the agent first and then write. Rates travel as
 * integers converted to and from numeric text by the referral rules helpers. Both searches share
 * one query that differs only in the columns it returns.
 */
#include "modules/referrals/agents.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/db/json_rows.hpp"
#include "modules/referrals/referral_rules.hpp"

namespace vhms::referrals {
namespace {

constexpr int kSearchLimit = 50;

// Select list used by agent_row.
constexpr std::string_view kAgentColumns =
    "id, organization_id, agent_code, full_name, phone, email, address, agent_type, professional_registration_no, "
    "commission_rate_percent, is_commission_eligible, bmdc_ethics_acknowledged, compliance_notes, notes, is_active, "
    "archived_at, total_commission_earned, total_commission_settled, created_at, updated_at";

// Positions follow the SELECT in require_agent, so reordering one requires reordering the other.
// The rate is read as text and parsed by rate_from_text.
AgentRef agent_of(const db::Row& r) {
    return {.id = r.str(0),
            .code = r.str(1),
            .name = r.str(2),
            .type = r.str(3),
            .rate = rate_from_text(r.str(4)),
            .eligible = r.boolean(5),
            .active = r.boolean(6)};
}

// When lock is set, FOR UPDATE holds the row until the transaction ends, so concurrent rate
// changes or archiving of the same agent run one after another.
AgentRef require_agent(db::Transaction& tx, std::string_view org_id, std::string_view agent_id, bool lock) {
    const auto r = args::is_uuid(agent_id)
                       ? tx.exec(std::string("SELECT id, agent_code, full_name, agent_type, commission_rate_percent::text, "
                                             " is_commission_eligible, is_active FROM referral_agents "
                                             "WHERE organization_id = $1 AND id = $2::uuid") +
                                     (lock ? " FOR UPDATE" : ""),
                                 org_id, agent_id)
                       : db::Result();
    // Non-UUID ids skip the query through an empty result and reach this point with the same
    // message as an unknown id.
    if (r.empty()) throw ActionError("Referral agent not found");
    return agent_of(r[0]);
}

// An empty query matches every active, unarchived agent. Otherwise the contains_pattern value is
// matched case-insensitively against code, name and phone joined by spaces. Results are ordered by
// name then code and capped at 50.
db::Result search(db::Transaction& tx, std::string_view org_id, std::string_view query, std::string_view columns) {
    return tx.exec(std::string("SELECT ") + std::string(columns) +
                       " FROM referral_agents WHERE organization_id = $1 AND is_active AND archived_at IS NULL "
                       " AND ($2 = '' OR (agent_code || ' ' || full_name || ' ' || phone) ILIKE $3) "
                       "ORDER BY full_name, agent_code LIMIT $4",
                   org_id, query, args::contains_pattern(query), kSearchLimit);
}

}  // namespace

std::optional<AgentRef> find_agent(db::Transaction& tx, std::string_view org_id, std::string_view agent_id) {
    try {
        return require_agent(tx, org_id, agent_id, false);
    } catch (const ActionError&) {
        return std::nullopt;
    }
}

std::string create_referral_agent_atomic(db::Transaction& tx, std::string_view org_id, const NewAgent& a) {
    // Type and range are checked here too, before a business number is taken from the
    // organisation's referral_agent counter.
    if (!is_agent_type(a.agent_type)) throw ActionError("Unknown partner type: " + a.agent_type);
    if (a.rate < kMinRate || a.rate > kMaxRate) throw ActionError(std::string(kRateRefusal));
    const std::string code = format_agent_code(db::next_business_number(tx, org_id, "referral_agent"));
    return tx
        .exec("INSERT INTO referral_agents (organization_id, agent_code, full_name, agent_type, phone, "
              " commission_rate_percent, email, address, professional_registration_no, notes, is_commission_eligible, "
              " bmdc_ethics_acknowledged, compliance_notes, created_by) "
              "VALUES ($1, $2, $3, $4, $5, $6::numeric, $7, $8, $9, $10, $11, $12, $13, nullif($14, '')::uuid) "
              "RETURNING id",
              org_id, code, a.full_name, a.agent_type, a.phone, rate_text(a.rate), a.email, a.address, a.license_no,
              a.notes, a.is_eligible, a.ethics_acknowledged, a.compliance_notes, a.created_by)[0]
        .str(0);
}

void update_referral_agent_rate_atomic(db::Transaction& tx, std::string_view org_id, std::string_view agent_id,
                                       std::int64_t new_rate, std::string_view reason, std::string_view user_id) {
    // The range is checked before the lock. The history row records the rate read under the lock
    // as old_rate, and only then is the agent row updated; an empty user id becomes a NULL
    // changed_by.
    if (new_rate < kMinRate || new_rate > kMaxRate) throw ActionError(std::string(kRateRefusal));
    const AgentRef agent = require_agent(tx, org_id, agent_id, true);
    if (!agent.active) throw ActionError("Referral agent " + agent.code + " is archived; its rate cannot change.");
    tx.exec("INSERT INTO referral_rate_history (organization_id, referral_agent_id, old_rate, new_rate, reason, "
            " changed_by) VALUES ($1, $2::uuid, $3::numeric, $4::numeric, $5, nullif($6, '')::uuid)",
            org_id, agent.id, rate_text(agent.rate), rate_text(new_rate), reason, user_id);
    tx.exec("UPDATE referral_agents SET commission_rate_percent = $2::numeric, updated_at = now() WHERE id = $1::uuid",
            agent.id, rate_text(new_rate));
}

AgentRef deactivate_referral_agent(db::Transaction& tx, std::string_view org_id, std::string_view agent_id) {
    const AgentRef agent = require_agent(tx, org_id, agent_id, true);
    // Archiving twice is refused, so the returned reference always describes an agent that was
    // active before this call.
    if (!agent.active) throw ActionError("Referral agent " + agent.code + " is already archived.");
    tx.exec("UPDATE referral_agents SET is_active = false, archived_at = now(), updated_at = now() WHERE id = $1::uuid",
            agent.id);
    return agent;
}

Json search_active_referral_agents(db::Transaction& tx, std::string_view org_id, std::string_view query) {
    return db::rows_json(search(tx, org_id, query, "id, agent_code, full_name, agent_type, phone"));
}

Json search_referral_agents_for_billing(db::Transaction& tx, std::string_view org_id, std::string_view query) {
    return db::rows_json(search(tx, org_id, query,
                                "id, agent_code, full_name, agent_type, phone, commission_rate_percent, "
                                "is_commission_eligible"));
}

Json agent_row(db::Transaction& tx, std::string_view org_id, std::string_view agent_id) {
    // Returns null rather than throwing for a malformed or unknown id.
    if (!args::is_uuid(agent_id)) return nullptr;
    const auto r = tx.exec(std::string("SELECT ") + std::string(kAgentColumns) +
                               " FROM referral_agents WHERE organization_id = $1 AND id = $2::uuid",
                           org_id, agent_id);
    return r.empty() ? Json(nullptr) : db::row_json(r, 0);
}

}  // namespace vhms::referrals
