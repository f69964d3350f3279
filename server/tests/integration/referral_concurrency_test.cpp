/*
 * Races concurrent callers through the referral service and checks that each contest is decided
 * once. The races are two desks settling the same commissions, an approval against a rejection,
 * and ten partner registrations. Worker lambdas only count successes atomically or insert under a
 * mutex. Every assertion on money runs after the threads return.
 */
#include <atomic>
#include <mutex>
#include <set>

#include "integration/referrals_support.hpp"

namespace vhms::test {
namespace {

using ReferralConcurrency = ReferralFixture;

TEST_F(ReferralConcurrency, TwoDesksSettlingTheSameCommissionsPayThemOnce) {
    const std::string agent = partner("Dr. Mahbubur Rahman", 10);
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        // At 10%, the bills of 1000, 1100 and 1200 yield commissions of 100, 110 and 120, summing
        // to the 330 checked below.
        const std::string inv = issue_referred(agent, {item("LAB", "CBC", 1000 + 100 * i)})["data"]["invoice_id"];
        ids.push_back(commission_id(inv));
        ok("approveCommissionAction", {{"commissionId", ids.back()}}, manager);
    }
    for (int round = 0; round < 2; ++round) {
        // The second round: a selection overlapping the first, in another order.
        const Json selection = round == 0 ? Json(ids) : Json::array({ids[2], ids[0]});
        // Both worker threads increment it. Round 0 expects one success, and round 1 expects none
        // because every selected id is already paid.
        std::atomic<int> paid = 0;
        concurrently(2, [&](int) {
            const Json r = call("settleReferralCommissionsAction",
                                {{"agentId", agent}, {"commissionIds", selection}, {"paymentMethod", "CASH"}},
                                accountant);
            if (r["success"] == true) ++paid;
        });
        EXPECT_EQ(paid, round == 0 ? 1 : 0);
    }
    // One settlement with three lines shows the losing desk and the overlapping round wrote
    // nothing. Cash paid out appears as a credit, hence -330.00.
    EXPECT_EQ(count("SELECT count(*) FROM referral_commission_settlements"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM referral_commission_settlement_lines"), 3);
    EXPECT_EQ(balance("CASH_IN_HAND"), "-330.00");
    EXPECT_EQ(agent_totals(agent), "330.00/330.00");
    expect_books_agree();
}

TEST_F(ReferralConcurrency, OfAnApprovalAndARejectionRacingOneWins) {
    const std::string agent = partner("Community Agent", 10);
    for (int round = 0; round < 4; ++round) {
        const std::string c = commission_id(issue_referred(agent, {item("LAB", "CBC", 1000)})["data"]["invoice_id"]);
        std::atomic<int> won = 0;
        concurrently(2, [&](int i) {
            const Json r = i == 0 ? call("approveCommissionAction", {{"commissionId", c}}, manager)
                                  : call("rejectCommissionAction", {{"commissionId", c}, {"reason", "No slip"}}, manager);
            if (r["success"] == true) ++won;
        });
        EXPECT_EQ(won, 1);
    }
    // Every approved one has its accrual, no rejected one has any.
    EXPECT_EQ(count("SELECT count(*) FROM referral_commissions c WHERE (approval_status = 'APPROVED') <> "
                    "(accrual_entry_id IS NOT NULL)"),
              0);
    // Each surviving commission is 100, so count times 100, cast to two decimals, must equal the
    // agent's earned total.
    EXPECT_EQ(text("SELECT (SELECT count(*) * 100 FROM referral_commissions WHERE approval_status = 'PENDING' OR "
                   "approval_status = 'APPROVED')::numeric(14,2)::text"),
              text("SELECT total_commission_earned::text FROM referral_agents"));
    expect_books_agree();
}

TEST_F(ReferralConcurrency, TenPartnersRegisteredAtOnceGetDistinctCodes) {
    std::mutex m;
    std::set<std::string> codes;
    concurrently(10, [&](int i) {
        const Json r = register_partner("Partner " + std::to_string(i));
        std::lock_guard lock(m);
        if (r["success"] == true) codes.insert(r["data"]["agent_code"].get<std::string>());
        else ADD_FAILURE() << r;
    });
    // Ten distinct codes, with REF-00001 and REF-00010 at the ends of the sorted set, show no
    // counter value was handed out twice.
    EXPECT_EQ(codes.size(), 10u);
    EXPECT_EQ(*codes.begin(), "REF-00001");
    EXPECT_EQ(*codes.rbegin(), "REF-00010");
}

}  // namespace
}  // namespace vhms::test
