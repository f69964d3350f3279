#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "access/action.hpp"
#include "access/session_builder.hpp"
#include "access/shared_answers.hpp"
#include "auth/remembered_tokens.hpp"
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
    // A public read the boards poll: asked without arguments, it is answered from one shared
    // copy until the database announces a change on `topic` for the hospital's organisation.
    // `admit` decides, per client, whether the copy may be handed out (a rate limit).
    void add_public_shared(std::string name, std::string fallback, ActionHandler handler, std::string topic,
                           SharedAnswerGate admit);

    bool has(std::string_view name) const { return staff_.contains(name); }
    bool has_public(std::string_view name) const { return public_.contains(name); }

    Json call(std::string_view name, const Json& args, std::string_view bearer_token, const auth::ClientInfo& client);
    Json call_public(std::string_view name, const Json& args, const auth::ClientInfo& client);
    // The shared copy of a public read asked without arguments (its JSON text), while good and
    // while its gate admits this client.
    std::shared_ptr<const std::string> shared_answer(std::string_view name, const auth::ClientInfo& client) const;
    // A database notice "<topic>:<organisation id>" on the changes channel; whether the notices
    // are being received at all.
    void data_changed(std::string_view notice);
    void notices_live(bool live) { shared_.set_live(live); }

    struct Entry {
        ActionOptions options;
        ActionHandler handler;
    };
    const std::map<std::string, Entry, std::less<>>& staff_actions() const { return staff_; }
    const std::map<std::string, Entry, std::less<>>& public_actions() const { return public_; }
    SessionBuilder& sessions() { return sessions_; }

private:
    // `remembered`: the session's reading may come from `tokens_`; the transaction then checks it.
    Json call_signed_in(const Entry& entry, const Json& args, std::string_view bearer_token,
                        const auth::ClientInfo& client, db::Connection& conn, bool remembered);
    // `guard`: the parameters of the token check to run first in the transaction, when needed.
    Json run(const Entry& entry, const Session& session, const std::string& org, const Json& args,
             const auth::ClientInfo& client, db::Connection& conn, const db::Params* guard = nullptr);

    db::Pool& pool_;
    SessionBuilder& sessions_;
    auth::RememberedTokens tokens_;
    std::string public_org_;
    std::map<std::string, Entry, std::less<>> staff_;
    std::map<std::string, Entry, std::less<>> public_;
    SharedAnswers shared_;
    std::map<std::string, SharedAnswerGate, std::less<>> shared_gates_;
};

}  // namespace vhms
