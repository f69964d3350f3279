#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "access/action.hpp"
#include "service.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

// Built from the registry itself, so every action a module registers is covered the day it
// is added.
class AuthorizationMatrix : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        auto& registry = svc->service().actions();
        const auto actions = registry.staff_actions();  // a copy: re-registering replaces entries
        for (const auto& [name, entry] : actions) {
            runs[name];  // created up front: worker threads only ever look entries up
            registry.add(name, entry.options, [this, name = name, handler = entry.handler](ActionContext& ctx, const Json& a) {
                ++runs[name];
                return handler(ctx, a);
            });
        }
    }

    std::unique_ptr<TestService> svc;
    std::map<std::string, std::atomic<int>> runs;
};

TEST_F(AuthorizationMatrix, EveryStaffActionRefusesARequestWithoutASession) {
    for (const auto& [name, entry] : svc->service().actions().staff_actions()) {
        for (const std::string token : {"", "forged-token"}) {
            const Json r = svc->action(name, Json::object(), token);
            EXPECT_EQ(r["success"], false) << name;
            EXPECT_EQ(r["error"], entry.options.unauthorized) << name;
        }
        EXPECT_EQ(runs[name], 0) << name << " ran without a session";
    }
}

TEST_F(AuthorizationMatrix, EveryGuardedActionRefusesAUserWithoutItsKey) {
    // "viewer" is not a canonical role: a complete session that holds no permission at all.
    const std::string token = svc->staff_token("viewer");
    int guarded = 0;
    for (const auto& [name, entry] : svc->service().actions().staff_actions()) {
        if (entry.options.permission.empty()) continue;
        ++guarded;
        const Json r = svc->action(name, Json::object(), token);
        EXPECT_EQ(r["error"], "403 Forbidden: Missing required permission [" + entry.options.permission + "]") << name;
        EXPECT_EQ(runs[name], 0) << name << " ran without its permission";
    }
    EXPECT_GT(guarded, 0);
}

TEST_F(AuthorizationMatrix, EveryPublicActionRefusesAForeignOrganisation) {
    const Json foreign = {{"p_org_id", "e0000000-0000-0000-0000-000000000005"}};
    for (const auto& [name, entry] : svc->service().actions().public_actions()) {
        const Json r = svc->public_action(name, foreign);
        EXPECT_EQ(r["success"], false) << name << " answered for another organisation: " << r;
    }
}

}  // namespace
}  // namespace vhms::test
