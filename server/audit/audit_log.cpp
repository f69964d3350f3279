/*
 * Queues one audit_logs insert on the caller's transaction. Parameters are built first. Any
 * failure there, or later in the deferred insert, goes through refuse, which logs it and throws an
 * ActionError with a fixed prefix, so the action cannot commit without its record.
 */
#include "audit/audit_log.hpp"

#include "access/action.hpp"
#include "core/log.hpp"

namespace vhms {
namespace {
std::optional<std::string> json_param(const Json& value) {
    // Null JSON and empty text are sent as SQL null rather than the text null or an empty string.
    if (value.is_null()) return std::nullopt;
    return value.dump();
}
std::optional<std::string> text_param(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}

[[noreturn]] void refuse(const char* what) {
    // An empty exception message is replaced by a generic one, so the error never ends in a bare
    // prefix.
    const std::string message = *what ? what : "Unknown audit log persistence error";
    log::error("[AUDIT LOG FAILURE]", {{"message", message}});
    throw ActionError("Audit log persistence failed: " + message);
}
}  // namespace

void record_audit_log(db::Transaction& tx, const AuditOrigin& origin, const AuditRecord& record) {
    db::Params params;
    try {
        // user_agent is cut to its first 512 bytes before binding.
        params = db::Params(origin.organization_id, text_param(origin.user_id), record.action, record.module,
                            record.entity_type, text_param(record.entity_id), json_param(record.old_values),
                            json_param(record.new_values), text_param(origin.ip_address),
                            text_param(origin.user_agent.substr(0, 512)));
    } catch (const std::exception& e) {
        refuse(e.what());
    }
    // Sent with the transaction's next statement or its COMMIT: a counter row locked just before
    // is not held for a round trip of the record's own.
    tx.defer(
        "INSERT INTO audit_logs (organization_id, user_id, action, module, entity_type, entity_id, "
        " old_values, new_values, ip_address, user_agent) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7::jsonb, $8::jsonb, $9, $10)",
        std::move(params), [](const db::DbError& e) { refuse(e.what()); });
}

}  // namespace vhms
