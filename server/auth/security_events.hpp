#pragma once
#include <string>
#include <string_view>

#include "auth/sessions.hpp"
#include "core/db/pg.hpp"
#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::auth {

// One account-security event for the audit trail (module "SECURITY_IAM"): sign-ins, second
// factors, passwords, lock-outs. `action` is the verb ("LOGIN", "LOGIN_FAILED", "UPDATE", ...),
// `entity_type` what it happened to ("auth_session", "mfa_factor", "password", ...).
struct SecurityEvent {
    std::string action;
    std::string entity_type;
    std::string entity_id;
    Json new_values = nullptr;
};

// Written by the database procedure record_security_event into the account's own organisation,
// on the caller's connection: inside the caller's transaction when one is open, so the change
// and its record commit together. `actor_id` empty means the account itself.
void record_security_event(db::Connection& conn, std::string_view account_id, const SecurityEvent& event,
                           const ClientInfo& client, std::string_view actor_id = {});
// The same inside an action's transaction.
void record_security_event(db::Transaction& tx, std::string_view account_id, const SecurityEvent& event,
                           const ClientInfo& client, std::string_view actor_id = {});

}  // namespace vhms::auth
