#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {

// The real service over a fresh database: an administrator (who keeps the price lists) and a
// receptionist (who only reads them) of the hospital, and helpers for another organisation.
class CatalogueFixture : public ::testing::Test {
protected:
    static constexpr const char* kOtherOrg = "e0000000-0000-0000-0000-000000000005";

    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        admin = svc->staff_token("hospital_administrator");
        desk = svc->staff_token("receptionist");
    }

    Json call(const std::string& action, const Json& args, const std::string& token) const {
        return svc->action(action, args, token);
    }

    // A signed-in member of another organisation (set up like any new one).
    std::string token_in(const std::string& org, const std::string& role) {
        const std::string email = role + std::to_string(++others_) + "@elsewhere.example";
        svc->create_staff(role, email, TestService::kPassword, org);
        return svc->sign_in(email, TestService::kPassword)["access_token"].get<std::string>();
    }

    long count(const std::string& sql, const db::Params& params = {}) const {
        auto owner = svc->database().owner();
        return static_cast<long>(owner.exec(sql, params)[0].i64(0));
    }

    std::string scalar(const std::string& sql, const db::Params& params = {}) const {
        auto owner = svc->database().owner();
        return owner.exec(sql, params)[0].str(0);
    }

    void exec(const std::string& sql, const db::Params& params = {}) const {
        auto owner = svc->database().owner();
        owner.exec(sql, params);
    }

    // The audit rows of one entity: module, action, old and new values.
    Json audit_of(const std::string& entity_type, const std::string& id) const {
        auto owner = svc->database().owner();
        auto r = owner.exec(
            "SELECT coalesce(json_agg(json_build_object('module', module, 'action', action, 'old', old_values, "
            " 'new', new_values) ORDER BY created_at), '[]') FROM audit_logs WHERE entity_type = $1 AND entity_id = $2",
            db::Params(entity_type, id));
        return Json::parse(r[0].str(0));
    }

    std::unique_ptr<TestService> svc;
    std::string admin, desk;

private:
    int others_ = 0;
};

}  // namespace vhms::test
