/*
 * Both overloads build the same eight parameters and run one call of the record_security_event
 * database procedure, either on a connection or through a transaction.
 */
#include "auth/security_events.hpp"

namespace vhms::auth {
namespace {

constexpr std::string_view kRecord =
    "SELECT record_security_event($1::uuid, $2::uuid, $3, $4, nullif($5, ''), NULL, $6::jsonb, "
    " nullif($7, ''), nullif($8, ''))";

db::Params params_of(std::string_view account_id, const SecurityEvent& event, const ClientInfo& client,
                     std::string_view actor_id) {
    // An empty actor becomes the account itself, and null new_values passes no value. An empty
    // entity id, address or agent becomes NULL through nullif, and the agent is cut to 512 bytes.
    return db::Params(account_id, actor_id.empty() ? account_id : actor_id, event.action, event.entity_type,
                      event.entity_id, event.new_values.is_null() ? std::optional<std::string>() : event.new_values.dump(),
                      client.ip_address, client.user_agent.substr(0, 512));
}

}  // namespace

void record_security_event(db::Connection& conn, std::string_view account_id, const SecurityEvent& event,
                           const ClientInfo& client, std::string_view actor_id) {
    conn.exec(kRecord, params_of(account_id, event, client, actor_id));
}

void record_security_event(db::Transaction& tx, std::string_view account_id, const SecurityEvent& event,
                           const ClientInfo& client, std::string_view actor_id) {
    const db::Params params = params_of(account_id, event, client, actor_id);
    tx.exec(kRecord, params);
}

}  // namespace vhms::auth
