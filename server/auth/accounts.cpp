/*
 * Sets up organisations and accounts from an operator command on the owner connection.
 * create_account checks the e-mail and password length and hashes the password before BEGIN. It
 * then inserts the auth user, its profile and its role in one explicit transaction, rolling back
 * on any exception.
 */
#include "auth/accounts.hpp"

#include <stdexcept>

#include "auth/password.hpp"

namespace vhms::auth {

// Safe to repeat: an existing id keeps its current name.
void ensure_organization(db::Connection& owner, const std::string& organization_id, const std::string& name) {
    owner.exec("INSERT INTO organizations (id, name) VALUES ($1, $2) ON CONFLICT (id) DO NOTHING",
               db::Params(organization_id, name));
}

std::string create_account(db::Connection& owner, const NewAccount& a) {
    if (a.email.empty() || a.email.find('@') == std::string::npos) throw std::runtime_error("a valid --email is required");
    if (!password_long_enough(a.password)) throw std::runtime_error("the password must have at least 8 characters");
    const std::string hash = hash_password(a.password);
    owner.exec("BEGIN");
    try {
        auto role = owner.exec("SELECT id FROM roles WHERE name = $1", db::Params(a.role));
        // An unknown role aborts before any user row is written, and the catch-all below rolls
        // back.
        if (role.empty()) throw std::runtime_error("unknown role " + a.role);
        auto user = owner.exec(
            "INSERT INTO auth_users (email, password_hash) VALUES ($1, $2) RETURNING id, password_changed_at",
            db::Params(a.email, hash));
        const std::string user_id = user[0].str(0);
        // temporary_password_set_at copies the new user's password_changed_at, so
        // complete_password_change clears must_change_password only after a strictly later change.
        owner.exec(
            "INSERT INTO profiles (id, full_name, email, organization_id, is_active, account_status, "
            " must_change_password, temporary_password_set_at) "
            "VALUES ($1, $2, $3, $4, true, 'ACTIVE', true, $5::timestamptz)",
            db::Params(user_id, a.full_name, a.email, a.organization_id, user[0].str(1)));
        owner.exec("INSERT INTO user_roles (user_id, role_id, organization_id) VALUES ($1, $2, $3)",
                   db::Params(user_id, role[0].str(0), a.organization_id));
        owner.exec("COMMIT");
        return user_id;
    } catch (const db::DbError& e) {
        owner.exec_script("ROLLBACK");
        // 23505 is PostgreSQL's unique violation. Any unique conflict in this transaction gets the
        // duplicate e-mail message.
        if (e.sqlstate() == "23505") throw std::runtime_error("an account with this e-mail address already exists");
        throw;
    } catch (...) {
        owner.exec_script("ROLLBACK");
        throw;
    }
}

}  // namespace vhms::auth
