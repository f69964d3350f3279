/*
 * Concurrency tests for payment collection. Each test starts several collections at once with
 * concurrently() and then checks that the database holds the outcome of serialised collections.
 * Two cashiers each collecting the whole due must leave exactly one payment. Fifty simultaneous
 * collections must get receipt numbers 000001 to 000050 with no gaps or repeats. A submission sent
 * twice under one requestId must record a single payment.
 */
#include <atomic>
#include <mutex>
#include <set>

#include "integration/payments_support.hpp"

namespace vhms::test {
namespace {

using PaymentConcurrency = PaymentFixture;

TEST_F(PaymentConcurrency, OfTwoCashiersCollectingTheWholeDueOneWins) {
    const std::string id = due_invoice(1500);
    std::atomic<int> collected = 0;
    concurrently(2, [&](int i) {
        // Only successful collections are counted, and the counter is atomic because both threads
        // update it.
        if (collect(id, 1500, i == 0 ? "CASH" : "BKASH")["success"] == true) ++collected;
    });
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(count("SELECT count(*) FROM payments"), 1);
    EXPECT_EQ(invoice(id)["status"], "PAID");
    expect_books_agree();
}

TEST_F(PaymentConcurrency, FiftyCollectionsAtOnceGetFiftyConsecutiveReceipts) {
    std::vector<std::string> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(due_invoice(100 + i));
    std::mutex m;
    std::set<std::string> receipts;
    concurrently(50, [&](int i) {
        const Json r = collect(ids[static_cast<std::size_t>(i)], 100);
        // The lock serialises access to the shared set and to gtest's failure reporting.
        std::lock_guard lock(m);
        if (r["success"] == true) receipts.insert(r["data"]["payment"]["receipt_number"].get<std::string>());
        else ADD_FAILURE() << r;
    });
    ASSERT_EQ(receipts.size(), 50u);
    EXPECT_EQ(*receipts.begin(), text("SELECT min(receipt_number) FROM payments"));
    // substr(9) skips the "RCP-" prefix, the four-character year and the dash, leaving the
    // six-digit sequence.
    EXPECT_EQ(receipts.begin()->substr(9), "000001");
    EXPECT_EQ(receipts.rbegin()->substr(9), "000050");
    expect_books_agree();
}

TEST_F(PaymentConcurrency, OneSubmissionSentTwiceAtOnceCollectsOnce) {
    const std::string id = due_invoice(1000);
    const Json args = {{"requestId", "3c9a7e51-2b8d-4f06-a1e4-7d5c3b2a1908"}};
    std::mutex m;
    std::set<std::string> payments;
    concurrently(2, [&](int) {
        const Json r = collect(id, 250, "ROCKET", args);
        std::lock_guard lock(m);
        // Both submissions must succeed. The repeat returns the same payment id rather than
        // failing.
        ASSERT_EQ(r["success"], true) << r;
        payments.insert(r["data"]["payment"]["id"].get<std::string>());
    });
    EXPECT_EQ(payments.size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM payments"), 1);
    EXPECT_EQ(invoice(id)["due_amount"], 750);
    expect_books_agree();
}

}  // namespace
}  // namespace vhms::test
