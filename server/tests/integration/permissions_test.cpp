/*
 * Integration tests for how the service decides permissions from the roles a caller holds in their
 * active organisation. Setup skips when there is no test database. Otherwise it starts a
 * TestService and registers the probe actions into its action registry. The allowed helper asks
 * probeHasPermission about one key with a given staff token, and grant adds a role_permissions row
 * for a named role in the hospital organisation. The tests compare answers for role defaults, star
 * grants, inactive and roleless profiles, and the number of database reads the session cache
 * makes.
 */
#include <gtest/gtest.h>

#include "access/permissions.hpp"
#include "core/hospital_profile.hpp"
#include "integration/probe_actions.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

class Permissions : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP inside SetUp skips the test body as well, so no test reaches the null svc
        // when the database is absent.
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        // Registration has to follow the creation of svc, because the probes go into its registry.
        // The handlers hold probes by reference. svc is declared after probes, so it is destroyed
        // first.
        register_probe_actions(svc->service(), probes);
    }
    // This returns the whole response. Callers read its "data" field, which carries the boolean
    // from ctx.has_permission for the key.
    Json allowed(const std::string& token, const std::string& key) {
        return svc->action("probeHasPermission", {{"key", key}}, token);
    }
    // INSERT ... SELECT adds one row per role with that name, so an unknown role name inserts
    // nothing and raises no error. The parameters are $1 role name, $2 permission key and $3
    // organisation.
    void grant(const std::string& role, const std::string& key) {
        svc->database().owner().exec(
            "INSERT INTO role_permissions (organization_id, role_id, permission_key) SELECT $3, id, $2 FROM roles "
            "WHERE name = $1",
            db::Params(role, key, hospital_organization_id()));
    }
    Probes probes;
    std::unique_ptr<TestService> svc;
};

TEST_F(Permissions, FollowTheRoleRules) {
    // The viewer case below still expects false despite this row. A role outside the canonical set
    // gives the session no roles, so granted rows never reach it.
    grant("viewer", "dashboard.view");
    const std::string viewer = svc->staff_token("viewer");
    const std::string admin = svc->staff_token("hospital_administrator");
    const std::string super = svc->staff_token("super_admin");
    const std::string reception = svc->staff_token("receptionist");
    // Case holds references to the token strings above, which live until the end of the test.
    struct Case {
        const std::string& token;
        const char* key;
        bool expected;
    } cases[] = {
        {viewer, "dashboard.view", false},  // not a canonical role: no session roles at all
        {admin, "billing.manage", true},
        {admin, "settings.manage_roles", false},
        {super, "settings.manage_roles", true},
        {reception, "patients.create", true},  // default grant, no rows needed
        {reception, "patients.edit", false},
    };
    // The key is streamed into the failure message so that a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(allowed(c.token, c.key)["data"], c.expected) << c.key;
    // A fresh receptionist token is taken after the grant. The check that the new row counts is
    // made only through that token.
    grant("receptionist", "patients.edit");
    const std::string fresh = svc->staff_token("receptionist");
    EXPECT_EQ(allowed(fresh, "patients.edit")["data"], true);
}

TEST_F(Permissions, AStarRowAllowsEveryKey) {
    grant("nurse", "*");
    const std::string nurse = svc->staff_token("nurse");
    // The keys include a colon-separated one, so the star row is shown to match keys of either
    // form.
    for (const char* key : {"billing.void", "settings.manage_roles", "lab:result_entry"})
        EXPECT_EQ(allowed(nurse, key)["data"], true) << key;
}

TEST_F(Permissions, InactiveProfilesHaveNoSessionAndRolelessUsersAreRefusedWithThePermissionText) {
    const std::string token = svc->staff_token("receptionist", "inactive@test.example");
    // The profile is deactivated after its token was issued. The token stays in hand, but the
    // request is answered with 401.
    svc->database().owner().exec("UPDATE profiles SET is_active = false WHERE email = 'inactive@test.example'");
    EXPECT_EQ(svc->action("probeRead", Json::object(), token)["error"], "401 Unauthorized");

    // Signed in to an organisation they hold no role in: a refusal of the permission, not of the
    // sign-in, for keyed and keyless actions alike; only their own session answers.
    const std::string other = svc->staff_token("receptionist", "wanderer@test.example");
    auto owner = svc->database().owner();
    // This new organisation has no role rows for the user, so pointing the profile at it leaves
    // the user signed in but without roles.
    owner.exec("INSERT INTO organizations (id, name) VALUES ('c0000000-0000-0000-0000-000000000003', 'Elsewhere')");
    owner.exec("UPDATE profiles SET active_organization_id = 'c0000000-0000-0000-0000-000000000003' "
               "WHERE email = 'wanderer@test.example'");
    // The keyed action's refusal names the missing key.
    EXPECT_EQ(svc->action("probeGuarded", Json::object(), other)["error"],
              "403 Forbidden: Missing required permission [billing.manage]");
    EXPECT_EQ(svc->action("probeRead", Json::object(), other)["error"], std::string(kNoRoleRefusal));
    EXPECT_EQ(svc->action("getRecentActivityAction", Json::object(), other)["error"], std::string(kNoRoleRefusal));
    // Zero runs shows that every refusal above, including the inactive profile's probeRead, came
    // before any handler ran.
    EXPECT_EQ(probes.handler_runs, 0);
    // The session action is the one that still answers, with the new organisation and empty role
    // and permission lists.
    const Json session = svc->action("getCurrentUserSessionAction", Json::object(), other)["data"];
    EXPECT_EQ(session["organizationId"], "c0000000-0000-0000-0000-000000000003");
    EXPECT_EQ(session["roles"], Json::array());
    EXPECT_EQ(session["permissions"], Json::array());
}

TEST_F(Permissions, SessionIsBuiltOnceWithinItsLifetime) {
    const std::string token = svc->staff_token("doctor");
    // A snapshot before the calls, so reads made while minting the token do not count.
    const long before = svc->service().actions().sessions().database_reads();
    const Json first = svc->action("getCurrentUserSessionAction", Json::object(), token);
    svc->action("getCurrentUserSessionAction", Json::object(), token);
    svc->action("probeRead", Json::object(), token);
    // Two session calls and one probeRead together cost a single database read, so the session
    // built by the first call is reused by the other two.
    EXPECT_EQ(svc->service().actions().sessions().database_reads() - before, 1);

    const Json& s = first["data"];
    EXPECT_EQ(s["roles"], Json::array({"doctor"}));
    // With no MFA factors counted, both the current and the next assurance level are aal1.
    EXPECT_EQ(s["aalLevel"], "aal1");
    EXPECT_EQ(s["nextAalLevel"], "aal1");
    EXPECT_EQ(s["mfaFactorsCount"], 0);
    EXPECT_TRUE(s["organizationId"].is_string());
    EXPECT_TRUE(s["profile"].is_object());
}

}  // namespace
}  // namespace vhms::test
