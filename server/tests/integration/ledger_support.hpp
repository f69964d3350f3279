#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "auth/accounts.hpp"
#include "core/db/transaction.hpp"
#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {

// The real service over a fresh database with an accountant of the hospital; helpers to keep
// the chart, post vouchers and look at what the ledger stored.
class LedgerFixture : public ::testing::Test {
protected:
    static constexpr const char* kOtherOrg = "e0000000-0000-0000-0000-000000000005";

    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        accountant = svc->staff_token("accountant");
        org = hospital_organization_id();
    }

    Json call(const std::string& action, const Json& args, const std::string& token = "") const {
        return svc->action(action, args, token.empty() ? accountant : token);
    }

    // The data of a call that must succeed.
    Json ok(const std::string& action, const Json& args, const std::string& token = "") const {
        const Json r = call(action, args, token);
        EXPECT_EQ(r["success"], true) << action << ": " << r;
        return r.value("data", Json());
    }

    std::string add_account(const std::string& code, const std::string& name, const std::string& type,
                            const std::string& token = "") const {
        return ok("createAccountAction", {{"account_code", code}, {"account_name", name}, {"account_type", type}},
                  token)["account"]["id"]
            .get<std::string>();
    }

    static Json line(const std::string& account, double debit, double credit) {
        return {{"account_id", account}, {"debit", debit}, {"credit", credit}, {"description", ""}};
    }

    Json voucher(const std::string& number, Json lines, const std::string& date = "") const {
        Json a = {{"entry_number", number}, {"description", "Voucher " + number}, {"lines", std::move(lines)}};
        if (!date.empty()) a["entry_date"] = date;
        return a;
    }

    // Two accounts and a balanced voucher of `amount` between them.
    Json post(const std::string& number, double amount, const std::string& date = "") const {
        return call("postJournalEntryAction", voucher(number, {line(cash, amount, 0), line(rent, 0, amount)}, date));
    }

    void add_two_accounts() {
        cash = add_account("1060", "Cash in Vault", "ASSET");
        rent = add_account("4110", "Rental Income", "REVENUE");
    }

    std::string period_id(const std::string& name) const {
        const Json periods = ok("getFiscalPeriodsAction", Json::object())["periods"];
        for (const Json& p : periods)
            if (p["period_name"] == name) return p["id"].get<std::string>();
        ADD_FAILURE() << "no period " << name;
        return "";
    }

    // An account of another organisation.
    std::string foreign_account(const std::string& code) const {
        auto owner = svc->database().owner();
        auth::ensure_organization(owner, kOtherOrg, "Another Hospital");
        return owner
            .exec("INSERT INTO chart_of_accounts (organization_id, account_code, account_name, account_type) "
                  "VALUES ($1, $2, 'Their Account', 'ASSET') RETURNING id",
                  db::Params(std::string(kOtherOrg), code))[0]
            .str(0);
    }

    long count(const std::string& sql, const db::Params& params = {}) const {
        auto owner = svc->database().owner();
        return static_cast<long>(owner.exec(sql, params)[0].i64(0));
    }

    long journal_rows() const {
        return count("SELECT (SELECT count(*) FROM journal_entries) + (SELECT count(*) FROM journal_entry_lines)");
    }

    // A signed-in member of another organisation.
    std::string token_in(const std::string& other_org, const std::string& role) {
        const std::string email = role + std::to_string(++others_) + "@elsewhere.example";
        svc->create_staff(role, email, TestService::kPassword, other_org);
        return svc->sign_in(email, TestService::kPassword)["access_token"].get<std::string>();
    }

    // Work of another module: `work` runs in a transaction of the runtime role, scoped to the
    // hospital like an action's, and commits when it returns.
    void in_transaction(const std::function<void(db::Transaction&)>& work) const {
        db::Connection conn(svc->database().url("vhms_app"));
        db::Transaction tx(conn, org);
        work(tx);
        tx.commit();
    }

    // Runs `work(i)` for i in [0, n) on n threads at once.
    static void concurrently(int n, const std::function<void(int)>& work) {
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i) threads.emplace_back(work, i);
        for (auto& t : threads) t.join();
    }

    std::unique_ptr<TestService> svc;
    std::string accountant, org, cash, rent;

private:
    int others_ = 0;
};

}  // namespace vhms::test
