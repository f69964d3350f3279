/*
 * Integration tests for payment collection, the cash register summary, payment intents and cash
 * drawer closeouts. Payments go through collectPaymentAction as the cashier. The tests then check
 * receipt numbers, invoice status, ledger balances per channel account and audit rows. written()
 * counts payments, ledger lines, audit rows and closeouts so refusals can be shown to change
 * nothing. The cash summary is checked against rows placed one second either side of Dhaka
 * midnight.
 */
#include "core/dhaka_time.hpp"
#include "integration/payments_support.hpp"

namespace vhms::test {
namespace {

using PaymentCollection = PaymentFixture;

// This builds the expected receipt number: "RCP-", the first four characters of today's Dhaka
// date, a dash and n padded to six digits. For example, n = 1 gives the year followed by
// "-000001".
std::string receipt(int n) {
    const std::string digits = std::to_string(n);
    return "RCP-" + dhaka_date_string().substr(0, 4) + "-" + std::string(6 - digits.size(), '0') + digits;
}

TEST_F(PaymentCollection, PartOfADueThenTooMuchThenTheRestEachPostedToTheChannelsAccount) {
    const std::string id = due_invoice(1000);

    // ok() returns the action's data object, which is why updatedDue is read here without the
    // "data" level.
    const Json first = ok("collectPaymentAction",
                          {{"invoiceId", id}, {"amount", 300}, {"paymentMethod", "BKASH"}, {"notes", "TrxID 8N7A6"}},
                          cashier);
    // 1000 due minus 300 paid leaves 700, and the invoice becomes PARTIAL.
    EXPECT_EQ(first["updatedDue"], 700);
    EXPECT_EQ(first["payment"]["receipt_number"], receipt(1));
    EXPECT_EQ(first["payment"]["amount"], 300);
    EXPECT_EQ(first["payment"]["payment_method"], "BKASH");
    EXPECT_EQ(first["payment"]["notes"], "TrxID 8N7A6");
    EXPECT_EQ(invoice(id)["status"], "PARTIAL");
    EXPECT_EQ(balance("MOBILE_FINANCIAL_SERVICES"), "300.00");

    // 800 is more than the 700 still due. The refusal names the due amount, and written() is
    // unchanged.
    const long before = written();
    const Json over = collect(id, 800);
    EXPECT_EQ(over["success"], false);
    EXPECT_NE(over["error"].get<std::string>().find("exceeds the amount due (700.00)"), std::string::npos) << over;
    EXPECT_EQ(written(), before);

    // The remaining 700 in cash pays the invoice off and clears the receivable. The receipts
    // continue with number 2.
    EXPECT_EQ(collect(id, 700)["data"]["updatedDue"], 0);
    EXPECT_EQ(invoice(id)["status"], "PAID");
    EXPECT_EQ(balance("CASH_IN_HAND"), "700.00");
    EXPECT_EQ(balance("PATIENTS_RECEIVABLE"), "0.00");
    EXPECT_EQ(text("SELECT string_agg(receipt_number, ',' ORDER BY receipt_number) FROM payments"),
              receipt(1) + "," + receipt(2));
    // remainingDue is accepted as either an integer or a decimal rendering. There must be exactly
    // two CREATE audit rows, one per payment.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'payment' AND action = 'CREATE' "
                    "AND new_values->>'remainingDue' IN ('700', '700.0', '0', '0.0')"),
              2);
    expect_books_agree();
}

// Nine collections of 1.25 on one invoice total 11.25, which stays under the 100 due, so none is
// refused. Each payment's debit ledger line must use its channel's account, and the four mobile
// wallets share one account.
TEST_F(PaymentCollection, EveryChannelDebitsItsOwnAccount) {
    const struct {
        const char* method;
        const char* account;
    } cases[] = {{"CASH", "CASH_IN_HAND"},         {"BKASH", "MOBILE_FINANCIAL_SERVICES"},
                 {"NAGAD", "MOBILE_FINANCIAL_SERVICES"}, {"ROCKET", "MOBILE_FINANCIAL_SERVICES"},
                 {"UPAY", "MOBILE_FINANCIAL_SERVICES"},  {"VISA", "CARD_GATEWAY_CLEARING"},
                 {"MASTERCARD", "CARD_GATEWAY_CLEARING"}, {"SSLCOMMERZ", "CARD_GATEWAY_CLEARING"},
                 {"BANK_TRANSFER", "BANK"}};
    const std::string id = due_invoice(100);
    for (const auto& c : cases) {
        const Json r = collect(id, 1.25, c.method);
        ASSERT_EQ(r["success"], true) << c.method << ": " << r;
        EXPECT_EQ(text("SELECT a.system_key FROM payments p JOIN journal_entry_lines l ON l.journal_entry_id = p.journal_entry_id "
                       "JOIN chart_of_accounts a ON a.id = l.account_id WHERE p.id = $1::uuid AND l.debit > 0",
                       db::Params(r["data"]["payment"]["id"].get<std::string>())),
                  c.account)
            << c.method;
    }
    expect_books_agree();
}

TEST_F(PaymentCollection, RefusalsWriteNothing) {
    const std::string id = due_invoice(1000);
    const std::string voided = due_invoice(500);
    // Before the cases run, this sets up a voided invoice, an invoice inserted directly under the
    // other organisation, and a successful payment carrying gateway id BK7Q1 that the last case
    // reuses.
    ok("voidInvoiceAction", {{"invoiceId", voided}, {"reason", "Billed to the wrong patient"}});
    const std::string foreign = [&] {
        const std::string theirs = add_patient("Their Patient", kOtherOrg);
        return text("INSERT INTO invoices (organization_id, invoice_number, patient_id, subtotal, grand_total, "
                    " due_amount, status) VALUES ($1, 'INV-X-1', $2, 900, 900, 900, 'UNPAID') RETURNING id",
                    db::Params(std::string(kOtherOrg), theirs));
    }();
    ok("collectPaymentAction", {{"invoiceId", id}, {"amount", 10}, {"gatewayTransactionId", "BK7Q1"}}, cashier);

    const struct {
        const char* label;
        std::string invoice;
        Json amount;
        const char* method;
        Json extra;
        const char* error;
    } cases[] = {
        {"zero", id, 0, "CASH", Json::object(), "Payment amount must be greater than zero."},
        {"negative", id, -50, "CASH", Json::object(), "Payment amount must be greater than zero."},
        {"no amount", id, nullptr, "CASH", Json::object(), "Payment amount must be greater than zero."},
        {"three decimals", id, 10.125, "CASH", Json::object(), "two decimals"},
        {"unknown channel", id, 10, "CHEQUE", Json::object(), "Unknown payment method: CHEQUE"},
        {"voided invoice", voided, 10, "CASH", Json::object(), "is void"},
        {"another organisation's invoice", foreign, 10, "CASH", Json::object(), "Invoice not found."},
        {"no invoice", "", 10, "CASH", Json::object(), "Invoice not found."},
        {"gateway transaction recorded", id, 10, "BKASH", {{"gatewayTransactionId", "BK7Q1"}}, "already recorded"},
    };
    // The count is taken after the setup payment, so only the refused cases are measured.
    const long before = written();
    for (const auto& c : cases) {
        const Json r = collect(c.invoice, c.amount, c.method, c.extra);
        EXPECT_EQ(r["success"], false) << c.label;
        EXPECT_NE(r.value("error", "").find(c.error), std::string::npos) << c.label << ": " << r;
    }
    EXPECT_EQ(written(), before);
    // The other organisation's invoice still has its full 900 due.
    EXPECT_EQ(text("SELECT due_amount::text FROM invoices WHERE id = $1::uuid", db::Params(foreign)), "900.00");

    // The receptionist lacks billing.collect and is refused without writing anything.
    const Json receptionist = call("collectPaymentAction", {{"invoiceId", id}, {"amount", 10}}, desk);
    EXPECT_EQ(receptionist["success"], false);
    EXPECT_EQ(written(), before);
}

// A retry with the same requestId returns the first payment. The due stays 600 rather than 200,
// and there is one payment and one audit row.
TEST_F(PaymentCollection, ARetriedSubmissionReturnsTheFirstPayment) {
    const std::string id = due_invoice(1000);
    const Json args = {{"requestId", "0b7c2f4e-91d3-4a55-8e61-3f2a9c7d1e08"}};
    const Json first = collect(id, 400, "NAGAD", args);
    const Json again = collect(id, 400, "NAGAD", args);
    ASSERT_EQ(again["success"], true) << again;
    EXPECT_EQ(again["data"]["payment"]["id"], first["data"]["payment"]["id"]);
    EXPECT_EQ(again["data"]["updatedDue"], 600);
    EXPECT_EQ(count("SELECT count(*) FROM payments"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'payment'"), 1);
}

using CashRegister = PaymentFixture;

// Trace: invoiced today is 1000, because the voided 250 bill is left out and yesterday's 999 falls
// before midnight. Cash is 500 plus 50.25 collected before the void plus 11.00 just after
// midnight, giving 561.25, while the 7.00 one second before midnight is excluded. Mobile is 300,
// so the total is 861.25. The active count stays 1. The other organisation sees all zeros.
TEST_F(CashRegister, CountsTodayFromMidnightInDhakaWithVoidedBillsOutOfTheInvoicedFigures) {
    const auto summary = [&](const std::string& token = "") {
        return ok("getCashRegisterSummaryAction", Json::object(), token)["summary"];
    };
    const std::string id = due_invoice(1000);
    collect(id, 500, "CASH");
    collect(id, 300, "BKASH");
    EXPECT_EQ(summary(), Json({{"todayTotalInvoiced", 1000}, {"todayCashCollected", 500}, {"todayMfsCollected", 300},
                               {"todayTotalCollected", 800}, {"activeInvoiceCount", 1}}));

    const std::string voided = due_invoice(250);
    collect(voided, 50.25, "CASH");
    ok("voidInvoiceAction", {{"invoiceId", voided}, {"reason", "Patient left before the test"}});

    // Rows placed one second either side of today's 00:00 in Dhaka.
    const std::string midnight = dhaka_date_string() + "T00:00:00+06:00";
    auto owner = svc->database().owner();
    // Two direct cash payments, 7.00 at midnight minus one second and 11.00 at midnight plus one
    // second.
    for (const auto& [suffix, offset, amount] :
         {std::tuple{"A", "-1 second", "7.00"}, std::tuple{"B", "1 second", "11.00"}})
        owner.exec("INSERT INTO payments (organization_id, invoice_id, patient_id, receipt_number, payment_method, "
                   " amount, payment_date) VALUES ($1, $2::uuid, $3::uuid, $4, 'CASH', $5::numeric, "
                   " $6::timestamptz + $7::interval)",
                   db::Params(org, id, patient, std::string("EDGE-") + suffix, amount, midnight, offset));
    owner.exec("INSERT INTO invoices (organization_id, invoice_number, patient_id, subtotal, grand_total, due_amount, "
               " status, created_at) VALUES ($1, 'INV-YESTERDAY', $2::uuid, 999, 999, 999, 'UNPAID', "
               " $3::timestamptz - interval '1 second')",
               db::Params(org, patient, midnight));

    EXPECT_EQ(summary(), Json({{"todayTotalInvoiced", 1000}, {"todayCashCollected", 561.25}, {"todayMfsCollected", 300},
                               {"todayTotalCollected", 861.25}, {"activeInvoiceCount", 1}}));
    EXPECT_EQ(summary(token_in(kOtherOrg, "accountant")),
              Json({{"todayTotalInvoiced", 0}, {"todayCashCollected", 0}, {"todayMfsCollected", 0},
                    {"todayTotalCollected", 0}, {"activeInvoiceCount", 0}}));
}

// Intent n is created n minutes ago, so PI-1 is the newest, and even n are BKASH. ALL returns the
// newest 50, PI-1 to PI-50. BKASH returns all 30 even ones, starting at PI-2. The other
// organisation's intent never appears, and the front desk is refused.
TEST_F(CashRegister, IntentsAreTheNewestFiftyOfTheOrganisationByProvider) {
    auto owner = svc->database().owner();
    auth::ensure_organization(owner, kOtherOrg, "Another Hospital");
    owner.exec("INSERT INTO payment_intents (organization_id, intent_reference, payable_amount, provider, status, "
               " created_at) SELECT $1, 'PI-' || n, 100 + n, CASE WHEN n % 2 = 0 THEN 'BKASH' ELSE 'NAGAD' END, "
               " 'PENDING', now() - make_interval(mins => n) FROM generate_series(1, 60) n",
               db::Params(org));
    owner.exec("INSERT INTO payment_intents (organization_id, intent_reference, payable_amount, provider, status) "
               "VALUES ($1, 'PI-THEIRS', 100, 'BKASH', 'PAID')",
               db::Params(std::string(kOtherOrg)));

    const Json all = ok("getPaymentIntentsAction", {{"provider", "ALL"}})["intents"];
    ASSERT_EQ(all.size(), 50u);
    EXPECT_EQ(all[0]["intent_reference"], "PI-1");
    EXPECT_EQ(all[49]["intent_reference"], "PI-50");
    EXPECT_EQ(all[0]["provider_transaction_id"], nullptr);
    const Json bkash = ok("getPaymentIntentsAction", {{"provider", "BKASH"}})["intents"];
    ASSERT_EQ(bkash.size(), 30u);
    EXPECT_EQ(bkash[0]["intent_reference"], "PI-2");
    for (const Json& i : bkash) EXPECT_EQ(i["provider"], "BKASH");

    EXPECT_EQ(call("getPaymentIntentsAction", Json::object(), desk)["success"], false);

    // A super administrator purging an unpaid bill keeps its intents, without the bill.
    const std::string unpaid = due_invoice(400);
    owner.exec("INSERT INTO payment_intents (organization_id, intent_reference, invoice_id, payable_amount, provider, "
               " status) VALUES ($1, 'PI-UNPAID', $2::uuid, 400, 'BKASH', 'PENDING')",
               db::Params(org, unpaid));
    // After the super administrator deletes the unpaid invoice, its intent remains with invoice_id
    // set to null.
    ok("deleteInvoiceAction", {{"invoiceId", unpaid}, {"reason", "Entered twice"}}, root);
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE id = $1::uuid", db::Params(unpaid)), 0);
    EXPECT_EQ(text("SELECT coalesce(invoice_id::text, 'none') FROM payment_intents WHERE intent_reference = 'PI-UNPAID'"),
              "none");
}

using DrawerCloseout = PaymentFixture;

// Cash collected is 100.10 + 200.20 = 300.30, and the BKASH 99.99 is left out. Expected cash is
// the 1000 float plus 300.30, which is 1300.30. A count of 1300.30 gives variance 0, stored as
// "0.00". A count of 1300 gives -0.30.
TEST_F(DrawerCloseout, StoresTheServersFiguresToThePaisa) {
    const std::string id = due_invoice(1000);
    collect(id, 100.10, "CASH");
    collect(id, 200.20, "CASH");
    collect(id, 99.99, "BKASH");

    const Json exact = ok("recordCashDrawerCloseoutAction", {{"openingFloat", 1000}, {"physicalCount", 1300.30}});
    EXPECT_EQ(exact["closeout"]["cash_collected"], 300.30);
    EXPECT_EQ(exact["closeout"]["expected_cash"], 1300.30);
    EXPECT_EQ(exact["closeout"]["variance"], 0);
    EXPECT_EQ(text("SELECT variance::text FROM cash_drawer_closeouts"), "0.00");

    const Json args = {{"openingFloat", 1000}, {"physicalCount", 1300}, {"requestId", "6f1e2d3c-4b5a-4968-8776-5a4b3c2d1e0f"}};
    const Json shortage = ok("recordCashDrawerCloseoutAction", args);
    EXPECT_EQ(shortage["closeout"]["variance"], -0.30);
    // Repeating the requestId returns the same closeout. The list stays at two, newest first, and
    // there are two audit rows.
    EXPECT_EQ(ok("recordCashDrawerCloseoutAction", args)["closeout"]["id"], shortage["closeout"]["id"]);
    ASSERT_EQ(shortage["closeouts"].size(), 2u);
    EXPECT_EQ(shortage["closeouts"][0]["id"], shortage["closeout"]["id"]);
    EXPECT_EQ(ok("getCashDrawerCloseoutsAction", Json::object())["closeouts"], shortage["closeouts"]);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'cash_drawer_closeout'"), 2);

    const long before = written();
    // A missing physicalCount, a negative count and a count with three decimals are each refused.
    // So is the front desk, and written() is unchanged.
    for (const Json& bad : {Json{{"openingFloat", 1000}}, Json{{"physicalCount", -1}}, Json{{"physicalCount", 10.001}}})
        EXPECT_EQ(call("recordCashDrawerCloseoutAction", bad)["success"], false) << bad;
    EXPECT_EQ(call("recordCashDrawerCloseoutAction", {{"physicalCount", 1300}}, desk)["success"], false);
    EXPECT_EQ(written(), before);
}

}  // namespace
}  // namespace vhms::test
