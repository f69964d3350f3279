#include "auth/security_events.hpp"

namespace vhms::auth {

void record_security_event(db::Connection& conn, std::string_view account_id, const SecurityEvent& event,
                           const ClientInfo& client, std::string_view actor_id) {
    conn.exec("SELECT record_security_event($1::uuid, $2::uuid, $3, $4, nullif($5, ''), NULL, $6::jsonb, "
              " nullif($7, ''), nullif($8, ''))",
              db::Params(account_id, actor_id.empty() ? account_id : actor_id, event.action, event.entity_type,
                         event.entity_id, event.new_values.is_null() ? std::optional<std::string>() : event.new_values.dump(),
                         client.ip_address, client.user_agent.substr(0, 512)));
}

}  // namespace vhms::auth
