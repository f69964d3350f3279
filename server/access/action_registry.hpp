#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "access/action.hpp"
#include "access/session_builder.hpp"
#include "core/db/pool.hpp"

namespace vhms {

// Every action of every module, registered by name. The registry, not the handler, runs the
// fixed sequence: session (401) -> permission (403) -> one transaction scoped to the
// organisation -> handler (validation, work, audit) -> commit only on success.
class ActionRegistry {
public:
    ActionRegistry(db::Pool& pool, SessionBuilder& sessions, std::string public_organization_id)
        : pool_(pool), sessions_(sessions), public_org_(std::move(public_organization_id)) {}

    void add(std::string name, ActionOptions options, ActionHandler handler);
    // Anonymous pages and boards: no session, always the hospital profile's organisation.
    void add_public(std::string name, std::string fallback, ActionHandler handler);

    bool has(std::string_view name) const { return staff_.contains(name); }
    bool has_public(std::string_view name) const { return public_.contains(name); }

    Json call(std::string_view name, const Json& args, std::string_view bearer_token, const auth::ClientInfo& client);
    Json call_public(std::string_view name, const Json& args, const auth::ClientInfo& client);

    struct Entry {
        ActionOptions options;
        ActionHandler handler;
    };
    const std::map<std::string, Entry, std::less<>>& staff_actions() const { return staff_; }
    const std::map<std::string, Entry, std::less<>>& public_actions() const { return public_; }
    SessionBuilder& sessions() { return sessions_; }

private:
    Json run(const Entry& entry, const Session& session, const std::string& org, const Json& args,
             const auth::ClientInfo& client, db::Connection& conn);

    db::Pool& pool_;
    SessionBuilder& sessions_;
    std::string public_org_;
    std::map<std::string, Entry, std::less<>> staff_;
    std::map<std::string, Entry, std::less<>> public_;
};

}  // namespace vhms
