#pragma once
#include <string>

#include "core/db/pg.hpp"

namespace vhms::auth {

struct NewAccount {
    std::string email;
    std::string role;  // a role name of the roles table
    std::string organization_id;
    std::string full_name;
    std::string password;  // temporary: the account must change it at first sign-in
};

// Creates the sign-in account, its profile and its role in one transaction (operator command,
// run with the migration owner's connection). Returns the new user id.
std::string create_account(db::Connection& owner, const NewAccount& account);

// Makes sure the organisation row exists (named after the hospital profile when new).
void ensure_organization(db::Connection& owner, const std::string& organization_id, const std::string& name);

}  // namespace vhms::auth
