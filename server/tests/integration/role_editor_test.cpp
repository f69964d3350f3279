/*
 * Checks the role-permission editor against a live test database. It covers granting and revoking
 * a key for a role, which callers are refused, organisation scoping, and concurrent identical
 * grants. The fixture signs in a super administrator and registers probe actions.
 * probeHasPermission reports whether a token currently holds a key, so each change is observed
 * through a real permission check. Direct SQL over the owner connection counts role_permissions
 * and IAM audit rows to confirm that refused or redundant calls wrote nothing.
 */
#include <gtest/gtest.h>

#include <future>

#include "core/hospital_profile.hpp"
#include "integration/probe_actions.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

class RoleEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips every test when the database is unreachable, so tests must not assume svc is set
        // without it.
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        register_probe_actions(svc->service(), probes);
        super = svc->staff_token("super_admin");
    }

    // Indexes the first row, so the role name must exist in the roles table.
    std::string role_id(const std::string& name) {
        return svc->database().owner().exec("SELECT id FROM roles WHERE name = $1", db::Params(name))[0].str(0);
    }
    Json set(const std::string& role, const std::string& key, bool granted, const std::string& token) {
        return svc->action("updateRolePermissionAction",
                           {{"roleId", role_id(role)}, {"permissionKey", key}, {"granted", granted}}, token);
    }
    bool allowed(const std::string& token, const std::string& key) {
        // A probe result that is not exactly true, including an error response, counts as not
        // allowed.
        return svc->action("probeHasPermission", {{"key", key}}, token)["data"] == true;
    }
    long grants(const std::string& sql) {
        return static_cast<long>(svc->database().owner().exec(sql)[0].i64(0));
    }

    Probes probes;
    std::unique_ptr<TestService> svc;
    std::string super;
};

TEST_F(RoleEditor, AGrantReachesSignedInUsersOfTheRoleAndARevokeTakesItBack) {
    const std::string cashier = svc->staff_token("accountant");
    // The token is taken before the grant so that the later check shows a session already signed
    // in picks up the change.
    ASSERT_FALSE(allowed(cashier, "billing.collect"));  // no default role holds it

    const Json granted = set("accountant", "billing.collect", true, super);
    ASSERT_EQ(granted["success"], true) << granted;
    EXPECT_EQ(granted["data"]["grantedKeys"], Json::array({"billing.collect"}));
    EXPECT_TRUE(allowed(cashier, "billing.collect"));  // the same sign-in, within the cache's lifetime

    // The matrix lists every role with its granted keys and the full key catalogue. canManage
    // reflects whether the caller may edit it.
    const Json matrix = svc->action("getRolePermissionsAction", Json::object(), super)["data"];
    ASSERT_EQ(matrix["roles"].size(), 9u);
    for (const auto& role : matrix["roles"]) {
        if (role["name"] == "accountant") {
            EXPECT_EQ(role["grantedKeys"], Json::array({"billing.collect"}));
        }
    }
    EXPECT_EQ(matrix["permissions"].size(), 127u);
    EXPECT_EQ(matrix["canManage"], true);

    ASSERT_EQ(set("accountant", "billing.collect", false, super)["success"], true);
    EXPECT_FALSE(allowed(cashier, "billing.collect"));

    // Rows are ordered by time and then id, so the grant is read before the revoke.
    auto audit = svc->database().owner().exec(
        "SELECT action, entity_type, entity_id, new_values->>'granted' FROM audit_logs WHERE module = 'IAM' "
        "ORDER BY created_at, id");
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit[0].str(0), "CREATE");
    EXPECT_EQ(audit[0].str(1), "role_permission");
    EXPECT_EQ(audit[0].str(2), "accountant:billing.collect");
    // A revoke is logged as DELETE, with granted false in its new values.
    EXPECT_EQ(audit[1].str(0), "DELETE");
    EXPECT_EQ(audit[1].str(3), "false");
}

TEST_F(RoleEditor, RefusesWhatIsNotAGrantOfAKnownKeyToACanonicalRole) {
    const std::string admin = svc->staff_token("hospital_administrator");
    // Each case pairs arguments with the token to send them under and the exact error expected.
    const struct {
        Json args;
        const std::string* token;
        const char* error;
    } cases[] = {
        {{{"roleId", role_id("nurse")}, {"permissionKey", "lab.verify"}, {"granted", true}}, &admin,
         "403 Forbidden: Missing required permission [settings.manage_roles]"},
        {{{"roleId", role_id("nurse")}, {"permissionKey", "lab.anything"}, {"granted", true}}, &super,
         "Unknown permission key: lab.anything"},
        {{{"roleId", role_id("nurse")}, {"permissionKey", "*"}, {"granted", true}}, &super, "Unknown permission key: *"},
        {{{"roleId", role_id("viewer")}, {"permissionKey", "lab.view"}, {"granted", true}}, &super, "Role not found."},
        {{{"roleId", "0c000000-0000-0000-0000-000000000000"}, {"permissionKey", "lab.view"}, {"granted", true}}, &super,
         "Role not found."},
        {{{"roleId", role_id("super_admin")}, {"permissionKey", "lab.view"}, {"granted", true}}, &super,
         "The super administrator holds every permission already."},
        {{{"roleId", role_id("nurse")}, {"permissionKey", "lab.view"}}, &super,
         "State whether the permission is granted (true) or revoked (false)."},
    };
    for (const auto& c : cases) EXPECT_EQ(svc->action("updateRolePermissionAction", c.args, *c.token)["error"], c.error) << c.args;
    // Neither a grant nor an audit row may result from any refused case.
    EXPECT_EQ(grants("SELECT count(*) FROM role_permissions"), 0);
    EXPECT_EQ(grants("SELECT count(*) FROM audit_logs WHERE module = 'IAM'"), 0);
    // The hospital's own administrator may read the matrix but not change it.
    EXPECT_EQ(svc->action("getRolePermissionsAction", Json::object(), admin)["data"]["canManage"], false);
}

TEST_F(RoleEditor, AGrantStaysInItsOrganisation) {
    // A second organisation with its own accountant tests that a grant is scoped to the granting
    // administrator's organisation.
    const std::string other_org = "e0000000-0000-0000-0000-000000000005";
    svc->database().owner().exec("INSERT INTO organizations (id, name) VALUES ($1, 'Elsewhere')", db::Params(other_org));
    svc->create_staff("accountant", "cashier@elsewhere.example", TestService::kPassword, other_org);
    const std::string there = svc->sign_in("cashier@elsewhere.example", TestService::kPassword)["access_token"];
    const std::string here = svc->staff_token("accountant");

    ASSERT_EQ(set("accountant", "billing.collect", true, super)["success"], true);
    EXPECT_TRUE(allowed(here, "billing.collect"));
    EXPECT_FALSE(allowed(there, "billing.collect"));
    // No grant row may belong to any organisation other than the hospital's.
    EXPECT_EQ(grants("SELECT count(*) FROM role_permissions WHERE organization_id <> '" + hospital_organization_id() + "'"),
              0);
}

TEST_F(RoleEditor, TwoAdministratorsGrantingTheSameKeyAtOnceLeaveOneGrant) {
    const std::string second = svc->staff_token("super_admin");
    for (int round = 0; round < 5; ++round) {
        // Two super administrators fire the identical grant in parallel, and both calls must
        // report success.
        auto a = std::async(std::launch::async, [&] { return set("nurse", "lab.verify", true, super); });
        auto b = std::async(std::launch::async, [&] { return set("nurse", "lab.verify", true, second); });
        EXPECT_EQ(a.get()["success"], true);
        EXPECT_EQ(b.get()["success"], true);
        // Only one grant row may exist after each race, and the revoke then clears it for the next
        // round.
        EXPECT_EQ(grants("SELECT count(*) FROM role_permissions WHERE permission_key = 'lab.verify'"), 1);
        EXPECT_EQ(set("nurse", "lab.verify", false, super)["success"], true);
    }
    // One audit row per change that happened: a grant that found the key granted wrote nothing.
    EXPECT_EQ(grants("SELECT count(*) FROM audit_logs WHERE module = 'IAM'"), 10);
}

}  // namespace
}  // namespace vhms::test
