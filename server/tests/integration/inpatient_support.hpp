/*
 * A gtest fixture for inpatient tests over a fresh database. It signs in a nurse, who calls by
 * default, and a receptionist, and it makes sure a second organisation exists. Helpers insert
 * wards, bed types, beds, cabins and patients directly through the owner connection and return
 * their new ids. admit sends admissions through the action, and the other helpers read back
 * statuses, count active assignments, count successful answers to raced calls, and sign in staff
 * of another organisation.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "auth/accounts.hpp"
#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {

// The real service over a fresh database with a ward nurse (ipd.manage) and a front desk
// (beds.view only), and helpers that lay out wards, beds, cabins and patients directly.
class InpatientFixture : public ::testing::Test {
protected:
    // A second organisation that setup makes sure exists, so tests can put rows outside the
    // hospital and check they stay apart.
    static constexpr const char* kOtherOrg = "f0000000-0000-0000-0000-000000000006";

    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        nurse = svc->staff_token("nurse");
        desk = svc->staff_token("receptionist");
        auto owner = svc->database().owner();
        auth::ensure_organization(owner, kOtherOrg, "Other Hospital");
    }

    Json call(const std::string& action, const Json& args, const std::string& token = "") const {
        return svc->action(action, args, token.empty() ? nurse : token);
    }

    // Returns the first column of the first row as text, or an empty string when there are no
    // rows. count passes that string to stol, which throws on an empty string, so count needs a
    // query that always returns a row, as count(*) does.
    std::string scalar(const std::string& sql, const db::Params& params = {}) const {
        auto owner = svc->database().owner();
        const auto r = owner.exec(sql, params);
        return r.empty() ? "" : r[0].str(0);
    }
    long count(const std::string& sql, const db::Params& params = {}) const { return std::stol(scalar(sql, params)); }

    std::string org() const { return hospital_organization_id(); }

    // An empty organization means the hospital's own. The floor and total_beds are fixed.
    std::string add_ward(const std::string& name, const std::string& type = "GENERAL", std::string organization = "") {
        return scalar(
            "INSERT INTO wards (organization_id, name, ward_type, floor_number, total_beds) "
            "VALUES ($1, $2, $3, '2nd Floor', 10) RETURNING id",
            db::Params(organization.empty() ? org() : organization, name, type));
    }
    std::string add_bed_type(const std::string& name, const std::string& rate) {
        return scalar(
            "INSERT INTO bed_types (organization_id, name, daily_rate) VALUES ($1, $2, $3::numeric) "
            "RETURNING id",
            db::Params(org(), name, rate));
    }
    // The optional parameters let a test leave out the ward, type or rate, and the rate defaults
    // to 1000. The organization works as in add_ward.
    std::string add_bed(const std::string& number, std::optional<std::string> ward_id = {},
                        std::optional<std::string> rate = std::string("1000"), std::optional<std::string> type_id = {},
                        std::string organization = "") {
        return scalar(
            "INSERT INTO beds (organization_id, ward_id, bed_type_id, bed_number, daily_rate) "
            "VALUES ($1, $2::uuid, $3::uuid, $4, $5::numeric) RETURNING id",
            db::Params(organization.empty() ? org() : organization, ward_id, type_id, number, rate));
    }
    std::string add_cabin(const std::string& number, const std::string& rate = "2500", std::string organization = "") {
        return scalar(
            "INSERT INTO cabins (organization_id, cabin_number, daily_rate) VALUES ($1, $2, $3::numeric) "
            "RETURNING id",
            db::Params(organization.empty() ? org() : organization, number, rate));
    }
    // The patient code takes eight characters of an md5 of random(), so patients made in one test
    // are unlikely to share a code. Gender and phone are fixed.
    std::string add_patient(const std::string& name, std::string organization = "") {
        return scalar(
            "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) "
            "VALUES ($1, 'P-' || substr(md5(random()::text), 1, 8), $2, 'FEMALE', '01711000000', "
            " '01711000000') RETURNING id",
            db::Params(organization.empty() ? org() : organization, name));
    }

    // unit holds the bed or cabin keys of the admission. extra is merged last, so it can override
    // any key, patientId included.
    Json admit(const std::string& patient_id, const Json& unit, const Json& extra = Json::object()) {
        Json args = unit;
        args["patientId"] = patient_id;
        args.update(extra);
        return call("admitPatientToBedAction", args);
    }

    std::string status_of(const std::string& table, const std::string& id) const {
        // The table name is joined into the SQL text, so callers must pass only fixed table names.
        return scalar("SELECT status FROM " + table + " WHERE id = $1::uuid", db::Params(id));
    }
    long active_assignments(const std::string& column, const std::string& id) const {
        return count("SELECT count(*) FROM bed_assignments WHERE " + column + " = $1::uuid AND status = 'ACTIVE'",
                     db::Params(id));
    }

    // Counts the answers whose success is exactly true. Raced calls use it to check how many of
    // them won.
    static int successes(const std::vector<Json>& answers) {
        int n = 0;
        for (const auto& a : answers) n += a["success"] == true;
        return n;
    }

    // A signed-in member of another organisation.
    std::string token_in(const std::string& organization, const std::string& role) {
        // The counter makes each email unique, so calling this several times with the same role
        // does not create the same staff member twice.
        const std::string email = role + std::to_string(++others_) + "@elsewhere.example";
        svc->create_staff(role, email, TestService::kPassword, organization);
        return svc->sign_in(email, TestService::kPassword)["access_token"].get<std::string>();
    }

    std::unique_ptr<TestService> svc;
    std::string nurse, desk;

private:
    int others_ = 0;
};

}  // namespace vhms::test
