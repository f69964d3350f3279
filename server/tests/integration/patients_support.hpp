/*
 * A gtest fixture that starts a fresh TestService for each test, signed in as the front desk and
 * as the hospital administrator. call() sends an action with a chosen token, or with the desk
 * token by default. The other helpers register patients through the real intake action, sign in
 * staff of another organisation, and insert departments and doctors through the database owner
 * connection. SetUp must run first, and subclasses check IsSkipped before using svc.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "auth/accounts.hpp"
#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {

// The real service over a fresh database, with a front-desk and an administrator session in
// the hospital, and helpers to set up the rows the patient registry refers to.
class PatientFixture : public ::testing::Test {
protected:
    // A fixed id for a second organisation, used to check that one hospital never sees another's
    // data.
    static constexpr const char* kOtherOrg = "b0000000-0000-0000-0000-000000000002";

    void SetUp() override {
        // When the database is absent the test is skipped before svc is created, so svc stays
        // null.
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        desk = svc->staff_token("receptionist");
        admin = svc->staff_token("hospital_administrator");
    }

    Json call(const std::string& action, const Json& args, const std::string& token) const {
        return svc->action(action, args, token);
    }
    // The shorter call uses the receptionist token.
    Json call(const std::string& action, const Json& args) const { return call(action, args, desk); }

    // A signed-in staff member of another organisation.
    std::string token_in(const std::string& org, const std::string& role) {
        // others_ increases with each call, so every account created in a test gets its own email
        // address.
        const std::string email = role + std::to_string(++others_) + "@other.example";
        svc->create_staff(role, email, TestService::kPassword, org);
        return svc->sign_in(email, TestService::kPassword)["access_token"].get<std::string>();
    }

    std::string add_department(const std::string& name, const std::string& org = hospital_organization_id(),
                               bool active = true) {
        // Each helper first runs auth::ensure_organization with the target organisation id, so
        // inserts for kOtherOrg have an organisation row to point to.
        ensure_org(org);
        // RETURNING id lets owner_scalar hand back the new row's id as text.
        return owner_scalar("INSERT INTO departments (organization_id, name, is_active) VALUES ($1, $2, $3) RETURNING id",
                            db::Params(org, name, active));
    }
    std::string add_doctor(const std::string& name, double fee, const std::string& org = hospital_organization_id(),
                           bool active = true) {
        ensure_org(org);
        return owner_scalar(
            "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, opd_fee, is_active) "
            "VALUES ($1, $2, 'Medicine', 'A-' || floor(random() * 100000)::int, $3, $4) RETURNING id",
            db::Params(org, name, fee, active));
    }

    // A new patient through the intake, screening overridden so fixtures never trip on each other.
    Json register_patient(const Json& patient, const std::string& token = "") {
        // bypassDuplicateWarning lets fixture patients share phones or names without being held by
        // duplicate screening.
        const Json r = call("createUnifiedPatientIntakeAction", {{"patient", patient}, {"bypassDuplicateWarning", true}},
                            token.empty() ? desk : token);
        EXPECT_EQ(r["success"], true) << r;
        // When registration fails, the failure is recorded and an empty object is returned instead
        // of throwing.
        return r.value("data", Json::object()).value("patient", Json::object());
    }

    std::string owner_scalar(const std::string& sql, const db::Params& params = {}) {
        auto owner = svc->database().owner();
        // This reads the first column of the first row, so the query must return at least one row.
        return owner.exec(sql, params)[0].str(0);
    }
    long owner_count(const std::string& sql, const db::Params& params = {}) {
        auto owner = svc->database().owner();
        return static_cast<long>(owner.exec(sql, params)[0].i64(0));
    }

    std::unique_ptr<TestService> svc;
    std::string desk, admin;

private:
    void ensure_org(const std::string& org) {
        auto owner = svc->database().owner();
        auth::ensure_organization(owner, org, "Other Hospital");
    }
    int others_ = 0;
};

}  // namespace vhms::test
