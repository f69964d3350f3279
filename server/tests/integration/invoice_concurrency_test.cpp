/*
 * Integration tests of invoice actions called at the same moment from several threads. They cover
 * invoice numbering, duplicate submissions, a single accrued charge being billed twice, two voids
 * racing, and a void racing an edit. Each test uses InvoiceFixture's helpers and ends by checking
 * that the ledger still matches the invoices.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

#include "core/dhaka_time.hpp"
#include "integration/invoices_support.hpp"

namespace vhms::test {
namespace {

using InvoiceConcurrency = InvoiceFixture;

// Twenty creates run at once, each billing CBC at a different price and paying 50. Sorted, the
// numbers must run without gaps or repeats from 0001 to 0020 under the current Dhaka year.
TEST_F(InvoiceConcurrency, TwentyDesksIssuingAtOnceGetConsecutiveNumbers) {
    std::mutex m;
    std::vector<std::string> numbers;
    concurrently(20, [&](int i) {
        const Json r = call("createInvoiceAction", invoice_args({item("LAB", "CBC", 100 + i)}, 0, 50));
        // The threads share numbers, so appends go through the mutex.
        std::lock_guard lock(m);
        if (r["success"] == true) numbers.push_back(r["data"]["invoice_number"]);
        else ADD_FAILURE() << r;
    });
    std::sort(numbers.begin(), numbers.end());
    const std::string year = dhaka_date_string().substr(0, 4);
    ASSERT_EQ(numbers.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i + 1);
        // The number is padded to four digits. For i = 11, n is "12" and gets two zeros, giving
        // INV-<year>-0012.
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)], "INV-" + year + "-" + std::string(4 - n.size(), '0') + n);
    }
    // Each invoice paid 50 up front, so there must be twenty payments with twenty distinct receipt
    // numbers.
    EXPECT_EQ(count("SELECT count(DISTINCT receipt_number) FROM payments"), 20);
    expect_books_agree();
}

TEST_F(InvoiceConcurrency, OneSubmissionSentTwiceAtOnceIssuesOneInvoice) {
    Json args = invoice_args({item("USG", "USG Whole Abdomen", 1800)}, 0, 1800);
    // Both sends carry the same requestId. Both must succeed, returning the same invoice id, and
    // only one invoice, payment and audit row is created.
    args["requestId"] = "5a4d3c2b-1a09-4f8e-9d7c-6b5a49382716";
    std::mutex m;
    std::set<std::string> ids;
    concurrently(2, [&](int) {
        const Json r = call("createInvoiceAction", args);
        std::lock_guard lock(m);
        ASSERT_EQ(r["success"], true) << r;
        ids.insert(r["data"]["invoice_id"].get<std::string>());
    });
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM invoices"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM payments"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'invoice'"), 1);
    expect_books_agree();
}

TEST_F(InvoiceConcurrency, OneAccruedChargeLandsOnOneLiveInvoice) {
    Json items = {item("OT", "Minor OT Charge", 3000)};
    // referenceId ties the item to one accrued episode charge. Of two invoices billing it at once,
    // only one may succeed, and the charge must appear on exactly one invoice item.
    const std::string reference = accrued_charge("Minor OT Charge", "3000");
    items[0]["referenceId"] = reference;
    std::atomic<int> issued = 0;
    concurrently(2, [&](int) {
        if (call("createInvoiceAction", invoice_args(items))["success"] == true) ++issued;
    });
    EXPECT_EQ(issued, 1);
    EXPECT_EQ(count("SELECT count(*) FROM invoice_items WHERE reference_id = $1", db::Params(reference)), 1);
    expect_books_agree();
}

TEST_F(InvoiceConcurrency, OfTwoVoidsOneWinsAndAnEditRacingAVoidNeverChangesAVoidBill) {
    // The invoice is for 400 with 200 paid. Two voids race, only one may succeed, and only one
    // INVOICE_VOID journal entry may exist.
    const std::string id = issue({item("LAB", "CBC", 400)}, 0, 200)["invoice_id"];
    std::atomic<int> voided = 0;
    concurrently(2, [&](int) {
        if (call("voidInvoiceAction", {{"invoiceId", id}, {"reason", "Duplicate entry"}})["success"] == true) ++voided;
    });
    EXPECT_EQ(voided, 1);
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries WHERE reference_type = 'INVOICE_VOID'"), 1);
    expect_books_agree();

    // Three rounds give the void and the edit more chances to interleave. Whichever order they run
    // in, the bill must end up void.
    for (int round = 0; round < 3; ++round) {
        const std::string raced = issue({item("LAB", "CBC", 400)}, 0, 100)["invoice_id"];
        std::atomic<bool> edit_won = false;
        concurrently(2, [&](int i) {
            if (i == 0)
                call("voidInvoiceAction", {{"invoiceId", raced}, {"reason", "Patient transferred"}});
            else
                edit_won = call("editInvoiceAction", {{"invoiceId", raced}, {"items", {item("LAB", "CBC", 900)}}})
                               ["success"] == true;
        });
        const Json after = invoice(raced);
        EXPECT_EQ(after["status"], "VOID");
        // An edit that won ran first and the void then cancelled the edited bill.
        EXPECT_EQ(after["grand_total"], edit_won ? 900.0 : 400.0);
        expect_books_agree();
    }
}

}  // namespace
}  // namespace vhms::test
