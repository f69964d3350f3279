/*
 * Runs registered actions. A staff call looks up its entry and authenticates the bearer token,
 * possibly from a remembered reading. It then checks session completeness, a temporary password,
 * permission and role, and runs the handler in a transaction scoped to the organisation, with
 * retries, committing only on success. A remembered reading is verified inside the transaction; if
 * it no longer holds, TokenChanged unwinds to call(), which forgets the token and runs once more
 * with fresh authentication. Public actions run under an anonymous session in the public
 * organisation, and their argument-less answers may be stored as shared text that database notices
 * invalidate.
 */
#include "access/action_registry.hpp"

#include "access/permissions.hpp"
#include "core/json_text.hpp"
#include "core/log.hpp"

namespace vhms {
namespace {
// Total tries including the first: retryable errors on attempts 1 and 2 run again, and one on
// attempt 3 becomes a failure.
constexpr int kAttempts = 3;

// Two SQLSTATE codes get fixed wording; any other error gives its own message, or the fallback
// when that message is empty.
std::string database_failure(const db::DbError& e, const std::string& fallback) {
    if (e.sqlstate() == "57014")
        return "The request took too long and was stopped. Please try again; if it keeps happening, narrow the "
               "search or tell the system administrator.";
    if (e.sqlstate() == "55P03")
        return "This record is being changed at another desk right now. Please try again in a moment.";
    return *e.what() ? e.what() : fallback;
}

// The remembered reading of a token no longer holds: read it afresh and run again.
struct TokenChanged {};

// A user with a verified second factor must have passed it in this sign-in.
bool session_complete(const Session& s) {
    // One verified factor with aal level "aal1" is incomplete; with zero factors the level does
    // not matter.
    return s.has_user_and_organization() && !(s.mfa_factors_count > 0 && s.aal_level != "aal2");
}
}  // namespace

void ActionRegistry::add(std::string name, ActionOptions options, ActionHandler handler) {
    // Adding a name again replaces the earlier entry; staff and public names live in separate
    // maps.
    staff_[std::move(name)] = Entry{std::move(options), std::move(handler)};
}

void ActionRegistry::add_public(std::string name, std::string fallback, ActionHandler handler) {
    ActionOptions options;
    options.fallback = std::move(fallback);
    public_[std::move(name)] = Entry{std::move(options), std::move(handler)};
}

void ActionRegistry::add_public_shared(std::string name, std::string fallback, ActionHandler handler,
                                      std::string topic, SharedAnswerGate admit) {
    // The name is copied into shared_ and shared_gates_ before it is moved into add_public, so
    // this order must stay.
    shared_.add(name, std::move(topic));
    shared_gates_[name] = std::move(admit);
    add_public(std::move(name), std::move(fallback), std::move(handler));
}

std::shared_ptr<const std::string> ActionRegistry::shared_answer(std::string_view name,
                                                                 const auth::ClientInfo& client) const {
    auto text = shared_.find(name);
    if (!text) return nullptr;
    const auto gate = shared_gates_.find(name);
    // With no gate, or an empty one, the copy goes to every client.
    if (gate == shared_gates_.end() || !gate->second) return text;
    // A refusal is wrapped in a new pointer for this client only and never replaces the stored
    // copy.
    if (auto refusal = gate->second(client)) return std::make_shared<const std::string>(std::move(*refusal));
    return text;
}

void ActionRegistry::data_changed(std::string_view notice) {
    const auto colon = notice.find(':');
    // With public_org_ "o", the notice "t:o" marks topic "t" changed; notices for another
    // organisation, or without a colon, are ignored.
    if (colon == std::string_view::npos || notice.substr(colon + 1) != public_org_) return;
    shared_.changed(notice.substr(0, colon));
}

Json ActionRegistry::call(std::string_view name, const Json& args, std::string_view bearer_token,
                          const auth::ClientInfo& client) {
    const auto it = staff_.find(name);
    if (it == staff_.end()) return action_fail("Unknown action: " + std::string(name));
    const Entry& entry = it->second;
    try {
        auto conn = pool_.acquire();
        try {
            return call_signed_in(entry, args, bearer_token, client, *conn, true);
        } catch (const TokenChanged&) {
            tokens_.forget(bearer_token);
            return call_signed_in(entry, args, bearer_token, client, *conn, false);
        }
    } catch (const std::exception& e) {
        log::error("action.failed", {{"action", std::string(name)}, {"error", e.what()}});
        // This also catches failures from acquiring the connection; an empty message falls back to
        // the entry's fallback text.
        return action_fail(*e.what() ? e.what() : entry.options.fallback);
    }
}

Json ActionRegistry::call_signed_in(const Entry& entry, const Json& args, std::string_view bearer_token,
                                    const auth::ClientInfo& client, db::Connection& conn, bool remembered) {
    auto auth = remembered ? tokens_.find(bearer_token) : std::nullopt;
    // On a cache miss, remembered becomes false, so the rest behaves as a fresh sign-in.
    remembered = auth.has_value();
    // A refusal is never given on a remembered reading: the fresh one decides.
    const auto refuse = [&](std::string_view text) {
        if (remembered) throw TokenChanged();
        return action_fail(text);
    };
    if (!auth) {
        auth = auth::authenticate(conn, bearer_token);
        if (!auth) {
            Json refused = action_fail(entry.options.unauthorized);
            // A token of a blocked account keeps the same refusal text but gains a code.
            if (auth::token_of_blocked_account(conn, bearer_token, auth::TokenKind::access))
                refused["code"] = auth::kAccountDeactivated;
            return refused;
        }
        // A reading is remembered only after a fresh authentication succeeds.
        tokens_.remember(bearer_token, *auth);
    }
    const Session session = sessions_.build(conn, *auth);
    // Checks run in order: completeness, temporary password, permission, role. partial_session
    // skips all of them except the permission check.
    if (!session_complete(session) && !entry.options.partial_session)
        return refuse(session.organization_id.empty() && !entry.options.no_organization.empty()
                          ? entry.options.no_organization
                          : entry.options.unauthorized);
    // A temporary password opens nothing but the way to replace it.
    if (auth->must_change_password && !entry.options.partial_session) return refuse(kChangePasswordFirst);
    if (!entry.options.permission.empty() && !has_permission(session, entry.options.permission))
        return refuse(PermissionDenied(entry.options.permission).what());
    if (!session.holds_role && !entry.options.partial_session) return refuse(kNoRoleRefusal);
    // A fresh reading runs unguarded; a remembered one passes guard parameters so the transaction
    // first verifies that the authentication is unchanged.
    if (!remembered) return run(entry, session, session.organization_id, args, client, conn);
    const db::Params guard = auth::auth_unchanged_params(bearer_token, *auth);
    return run(entry, session, session.organization_id, args, client, conn, &guard);
}

Json ActionRegistry::call_public(std::string_view name, const Json& args, const auth::ClientInfo& client) {
    const auto it = public_.find(name);
    if (it == public_.end()) return action_fail("Unknown action: " + std::string(name));
    try {
        // A version is captured only for calls without arguments, and it is read before the
        // handler runs.
        const auto version = args.empty() ? shared_.version(name) : std::nullopt;
        auto conn = pool_.acquire();
        // One empty session shared by every public call: no user and no roles.
        static const Session anonymous;
        Json result = run(it->second, anonymous, public_org_, args, client, *conn);
        // Only successful answers are stored as the shared copy.
        if (version && result.value("success", false)) shared_.store(name, *version, json_text(result));
        return result;
    } catch (const std::exception& e) {
        log::error("action.failed", {{"action", std::string(name)}, {"error", e.what()}});
        return action_fail(*e.what() ? e.what() : it->second.options.fallback);
    }
}

Json ActionRegistry::run(const Entry& entry, const Session& session, const std::string& org, const Json& args,
                         const auth::ClientInfo& client, db::Connection& conn, const db::Params* guard) {
    for (int attempt = 1;; ++attempt) {
        try {
            // Each attempt opens a new transaction, so a retry starts from nothing the failed
            // attempt did.
            db::Transaction tx(conn, org, session.user_id);
            if (guard) tx.guard(auth::kAuthUnchangedSql, *guard);
            ActionContext ctx(session, org, tx, client);
            Json result = entry.handler(ctx, args);
            // An answer without a statement of its own still waits for the token check.
            if (guard && !tx.begun()) tx.exec("SELECT 1");
            // The guard failed when the transaction began, so the remembered reading is stale.
            if (tx.begin_failure() == auth::kAuthChangedState) throw TokenChanged();
            // A failed result is returned without committing, so the handler's writes are not
            // committed.
            if (result.value("success", false)) tx.commit();
            return result;
        } catch (const db::DbError& e) {
            if (e.sqlstate() == auth::kAuthChangedState) throw TokenChanged();
            // Two desks racing for the same rows: the loser simply runs again.
            if (db::is_retryable(e) && attempt < kAttempts) continue;
            return action_fail(database_failure(e, entry.options.fallback));
        } catch (const PermissionDenied& e) {
            return action_fail(e.what());
        } catch (const ActionError& e) {
            return action_fail(e.what());
        } catch (const std::exception& e) {
            log::error("action.exception", {{"error", e.what()}});
            return action_fail(*e.what() ? e.what() : entry.options.fallback);
        }
    }
}

}  // namespace vhms
