/*
 * Shared fixture for the outpatient tests. SetUp skips when no test database is reachable;
 * otherwise it starts a fresh service, signs in a receptionist and a doctor, and inserts one
 * doctor and one patient into the hospital organisation. Rows are written through the owner
 * connection, and each insert first ensures its organisation exists, so the same helpers can place
 * rows in kOtherOrg. token_in creates and signs in staff of another organisation, and count reads
 * a query that returns one number.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "auth/accounts.hpp"
#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {

// The real service over a fresh database with a front desk, a doctor, one doctor on the roster
// and one registered patient in the hospital; helpers for rows of another organisation.
class OutpatientFixture : public ::testing::Test {
protected:
    static constexpr const char* kOtherOrg = "e0000000-0000-0000-0000-000000000005";

    void SetUp() override {
        // Skipping here stops the test before svc is created, so no test body runs without a
        // database.
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        desk = svc->staff_token("receptionist");
        doctor = svc->staff_token("doctor");
        doctor_id = add_doctor(hospital_organization_id(), "Dr. Nusrat Jahan");
        patient_id = add_patient(hospital_organization_id(), "Rahim Uddin", "P-2026-0001");
    }

    Json call(const std::string& action, const Json& args, const std::string& token) const {
        return svc->action(action, args, token);
    }

    // Ensures the organisation exists, then inserts a doctor with fixed details and returns its
    // id.
    std::string add_doctor(const std::string& org, const std::string& name) {
        auto owner = svc->database().owner();
        auth::ensure_organization(owner, org, "Organisation");
        return owner
            .exec("INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, degrees, "
                  " designation, room_number, opd_fee) VALUES ($1, $2, 'Medicine', 'A-12345', 'MBBS, FCPS', "
                  " 'Consultant', '204', 800) RETURNING id",
                  db::Params(org, name))[0]
            .str(0);
    }

    std::string add_patient(const std::string& org, const std::string& name, const std::string& code) {
        auto owner = svc->database().owner();
        auth::ensure_organization(owner, org, "Organisation");
        return owner
            .exec("INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) "
                  "VALUES ($1, $2, $3, 'MALE', '01712345678', '01712345678') RETURNING id",
                  db::Params(org, code, name))[0]
            .str(0);
    }

    // A signed-in member of another organisation.
    std::string token_in(const std::string& org, const std::string& role) {
        // The counter gives each created staff member a distinct address, even for repeated calls
        // with the same role.
        const std::string email = role + std::to_string(++others_) + "@elsewhere.example";
        svc->create_staff(role, email, TestService::kPassword, org);
        return svc->sign_in(email, TestService::kPassword)["access_token"].get<std::string>();
    }

    // Returns the first column of the first row as a number, so the query must return at least one
    // row.
    long count(const std::string& sql, const db::Params& params = {}) {
        auto owner = svc->database().owner();
        return static_cast<long>(owner.exec(sql, params)[0].i64(0));
    }

    std::unique_ptr<TestService> svc;
    std::string desk, doctor, doctor_id, patient_id;

private:
    int others_ = 0;
};

}  // namespace vhms::test
