#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "access/session.hpp"
#include "audit/audit_log.hpp"
#include "auth/sessions.hpp"
#include "core/action_error.hpp"
#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms {

inline Json action_ok(Json data = nullptr) { return {{"success", true}, {"data", std::move(data)}}; }
inline Json action_fail(std::string_view error) { return {{"success", false}, {"error", error}}; }

// What a handler works with: the signed-in session (empty for public actions), the
// transaction already scoped to the organisation, and the audit trail of that transaction.
class ActionContext {
public:
    ActionContext(const Session& s, std::string organization_id, db::Transaction& t, const auth::ClientInfo& c)
        : session(s), tx(t), client(c), organization_id_(std::move(organization_id)) {}

    const Session& session;
    db::Transaction& tx;
    const auth::ClientInfo& client;

    const std::string& org_id() const { return organization_id_; }
    const std::string& user_id() const { return session.user_id; }
    bool has_permission(std::string_view key) const;
    void require_permission(std::string_view key) const;
    void audit(const AuditRecord& record);

private:
    std::string organization_id_;
};

using ActionHandler = std::function<Json(ActionContext&, const Json& args)>;
// Whether a public read's shared copy may be handed to this client: nothing when it may, else
// the answer (JSON text) given at once instead, as the action itself would refuse.
using SharedAnswerGate = std::function<std::optional<std::string>(const auth::ClientInfo&)>;

// What every action but the session's own answers while a temporary password is in use.
inline constexpr std::string_view kChangePasswordFirst =
    "403 Forbidden: Change your password first. This account still uses a temporary password.";

struct ActionOptions {
    std::string permission;  // checked before the handler runs; empty: a session is enough
    std::string unauthorized = "401 Unauthorized";
    // For a signed-in user with no organisation, where the action words it apart; else `unauthorized`.
    std::string no_organization;
    std::string fallback = "Failed to complete the request";
    // Answers for a signed-in user whose session is not yet complete (no organisation, a second
    // factor still to pass, a temporary password still to change): only the session actions.
    bool partial_session = false;
};

}  // namespace vhms
