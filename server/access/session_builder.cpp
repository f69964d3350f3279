/*
 * Assembles a request's Session from the profile, user_roles and role_permissions tables and
 * caches each complete result by session id for ttl_. build checks the cache under the mutex,
 * reads outside it on a miss, and stores only results that read marks cacheable. The assurance
 * fields from AuthState are applied to every returned copy, cached or fresh. forget and forget_all
 * drop entries so that the next build reads the tables again.
 */
#include "access/session_builder.hpp"

#include <algorithm>

#include "core/db/json_rows.hpp"
#include "core/db/transaction.hpp"
#include "core/roles.hpp"

namespace vhms {
namespace {
std::string text_field(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// next_aal_level is aal2 whenever at least one factor is verified, otherwise aal1.
void apply_assurance(Session& s, const auth::AuthState& auth) {
    s.aal_level = auth.aal;
    s.next_aal_level = auth.verified_factors > 0 ? "aal2" : "aal1";
    s.mfa_factors_count = auth.verified_factors;
}
}  // namespace

Session SessionBuilder::build(db::Connection& conn, const auth::AuthState& auth) {
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        const auto it = cache_.find(auth.session_id);
        // An entry exactly ttl_ old counts as expired.
        if (it != cache_.end() && now - it->second.at < ttl_) {
            Session s = it->second.session;
            apply_assurance(s, auth);
            return s;
        }
    }
    bool cacheable = false;
    // The read runs without the mutex, so two concurrent misses for one session may both read the
    // tables; the later store wins.
    Session s = read(conn, auth, cacheable);
    if (cacheable) {
        std::lock_guard lock(mutex_);
        // Pruning starts only above 10,000 entries and removes only expired ones, so the map stays
        // large while its entries are fresh.
        if (cache_.size() > 10'000)
            std::erase_if(cache_, [&](const auto& kv) { return now - kv.second.at >= ttl_; });
        cache_[auth.session_id] = Entry{s, now};
    }
    apply_assurance(s, auth);
    return s;
}

void SessionBuilder::forget(const std::string& session_id) {
    std::lock_guard lock(mutex_);
    cache_.erase(session_id);
}

void SessionBuilder::forget_all() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

Session SessionBuilder::read(db::Connection& conn, const auth::AuthState& auth, bool& cacheable) {
    ++reads_;
    Session s;
    s.session_id = auth.session_id;
    s.user_id = auth.user_id;
    s.email = auth.email;
    s.profile = db::scalar_json(conn.exec("SELECT to_jsonb(p) FROM profiles p WHERE id = $1", db::Params(auth.user_id)));
    // With no profile the session keeps just the user and email and is not cached, so a profile
    // created later is seen at once.
    if (s.profile.is_null()) return s;

    std::string org = text_field(s.profile, "active_organization_id");
    if (org.empty()) org = text_field(s.profile, "organization_id");
    // active_organization_id takes precedence over organization_id. An inactive profile, or one
    // with no organisation, returns a session without one, also uncached.
    if (org.empty() || !s.profile.value("is_active", false)) return s;

    s.organization_id = org;
    // The grants are organisation rows: read under that organisation's policies.
    db::Transaction tx(conn, org, auth.user_id);
    auto rows = tx.exec(
        "SELECT r.name FROM user_roles ur JOIN roles r ON r.id = ur.role_id "
        "WHERE ur.user_id = $1 AND ur.organization_id = $2 ORDER BY ur.created_at, ur.id",
        auth.user_id, org);
    // holds_role counts raw rows, so a role name that normalize_role turns empty still marks the
    // user as holding a role while adding nothing to roles.
    s.holds_role = !rows.empty();
    for (int i = 0; i < rows.size(); ++i) {
        const std::string role = normalize_role(rows[i].str(0));
        if (!role.empty() && std::find(s.roles.begin(), s.roles.end(), role) == s.roles.end()) s.roles.push_back(role);
    }
    // Each key appears once across all of the user's roles, ordered by its earliest grant with
    // ties broken by key; empty keys are skipped.
    auto keys = tx.exec(
        "SELECT permission_key FROM role_permissions WHERE organization_id = $2 AND permission_key <> '' "
        " AND role_id IN (SELECT role_id FROM user_roles WHERE user_id = $1 AND organization_id = $2) "
        "GROUP BY permission_key ORDER BY min(created_at), permission_key",
        auth.user_id, org);
    for (int i = 0; i < keys.size(); ++i) s.permissions.push_back(keys[i].str(0));
    cacheable = true;
    return s;
}

}  // namespace vhms
