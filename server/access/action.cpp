/*
 * ActionContext forwards its permission checks to the free functions with its own session, and
 * audit stamps each record with the organisation, the user, and the client's IP address and user
 * agent.
 */
#include "access/action.hpp"

#include "access/permissions.hpp"

namespace vhms {

bool ActionContext::has_permission(std::string_view key) const { return vhms::has_permission(session, key); }

void ActionContext::require_permission(std::string_view key) const { vhms::require_permission(session, key); }

void ActionContext::audit(const AuditRecord& record) {
    record_audit_log(tx, {organization_id_, session.user_id, client.ip_address, client.user_agent}, record);
}

}  // namespace vhms
