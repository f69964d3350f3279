/*
 * Integration tests of the ledger as other modules use it. They call finance::post_journal_entry
 * and finance::reverse_journal_entry inside a runtime-role transaction scoped to the hospital.
 * They check entry numbering, the accounts each line lands on, the reversal rules between modules
 * and the accounting page, and the validation messages. They also check that the system accounts
 * are created once even when postings race, and that the database itself refuses edits, deletes
 * and unbalanced writes to the journal.
 */
#include "core/action_error.hpp"
#include "integration/ledger_support.hpp"
#include "modules/finance/ledger.hpp"

namespace vhms::test {
namespace {

using finance::credit_line;
using finance::debit_line;

// Whole taka amounts, so the expected totals read as plain numbers.
Money taka(std::int64_t t) { return Money::from_taka(t); }

// How billing posts an invoice: revenue by line category, what was paid and what is owed.
finance::JournalEntryInput invoice_posting(const std::string& invoice_id) {
    // Debits 500 + 700 + 0 = 1200 and credits 1000 + 200 = 1200. The zero discount line is kept
    // here because the tests check that posting drops it.
    return {.entry_date = "2026-11-15",
            .description = "Invoice INV-000001",
            .reference_type = "INVOICE",
            .reference_id = invoice_id,
            .lines = {debit_line(finance::kCashInHand, taka(500)), debit_line(finance::kPatientsReceivable, taka(700)),
                      debit_line(finance::kDiscountsAllowed, Money()),
                      credit_line(finance::revenue_account_for("LAB"), taka(1000)),
                      credit_line(finance::revenue_account_for("CONSULTATION"), taka(200))},
            .source_module = "BILLING"};
}

class LedgerPostingApi : public LedgerFixture {
protected:
    finance::PostedEntry post_as_module(const finance::JournalEntryInput& entry) {
        finance::PostedEntry posted;
        // posted is filled by reference and stays valid because in_transaction commits before
        // returning.
        in_transaction([&](db::Transaction& tx) { posted = finance::post_journal_entry(tx, org, entry); });
        return posted;
    }

    // Gives the ActionError message, or an empty string when the entry was accepted and committed.
    std::string refusal(const finance::JournalEntryInput& entry) {
        try {
            post_as_module(entry);
        } catch (const ActionError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(LedgerPostingApi, ModulesPostToSystemAccountsNumberedFromTheJournalSeries) {
    const std::string invoice = "8f14e45f-ceea-467f-a0e6-1b9c3c1d2e3f";
    const finance::PostedEntry first = post_as_module(invoice_posting(invoice));
    // Module postings take numbers from the JE series. Posting the same invoice twice is not
    // deduplicated and gets JE-000002.
    EXPECT_EQ(first.entry_number, "JE-000001");
    EXPECT_EQ(first.total_debit, taka(1200));
    EXPECT_EQ(post_as_module(invoice_posting(invoice)).entry_number, "JE-000002");

    auto owner = svc->database().owner();
    const auto lines = owner.exec(
        "SELECT a.system_key, a.account_code, l.debit::text, l.credit::text FROM journal_entry_lines l "
        "JOIN chart_of_accounts a ON a.id = l.account_id WHERE l.journal_entry_id = $1 ORDER BY l.line_number",
        db::Params(first.entry_id));
    // The zero-amount discount line is dropped, so 5 input lines become 4 stored lines.
    ASSERT_EQ(lines.size(), 4) << "the line of nothing is left out";
    const char* expected[][4] = {{"CASH_IN_HAND", "1010", "500.00", "0.00"},
                                 {"PATIENTS_RECEIVABLE", "1100", "700.00", "0.00"},
                                 {"REVENUE_LAB", "4020", "0.00", "1000.00"},
                                 {"REVENUE_CONSULTATION", "4010", "0.00", "200.00"}};
    // Checks system key, code, debit and credit for each line in line_number order.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(lines[i].str(c), expected[i][c]) << i << "," << c;
    const auto entry = owner.exec("SELECT source_module, reference_type, reference_id FROM journal_entries WHERE id = $1",
                                  db::Params(first.entry_id));
    EXPECT_EQ(entry[0].str(0), "BILLING");
    EXPECT_EQ(entry[0].str(2), invoice);

    // Renamed and renumbered by an accountant, the account still receives the module's postings.
    owner.exec("UPDATE chart_of_accounts SET account_code = '1001', account_name = 'Main Cash Counter' "
               "WHERE system_key = 'CASH_IN_HAND'");
    // The posting still finds the renamed account by its system key. The check below confirms it
    // used code 1001 rather than creating a second CASH_IN_HAND account.
    const finance::PostedEntry third = post_as_module(invoice_posting(invoice));
    EXPECT_EQ(count("SELECT count(*) FROM journal_entry_lines l JOIN chart_of_accounts a ON a.id = l.account_id "
                    "WHERE l.journal_entry_id = $1 AND a.account_code = '1001'",
                    db::Params(third.entry_id)),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM chart_of_accounts WHERE system_key = 'CASH_IN_HAND'"), 1);
}

TEST_F(LedgerPostingApi, OnlyThePostingModuleReversesItsEntries) {
    add_two_accounts();
    const finance::PostedEntry billed = post_as_module(invoice_posting("8f14e45f-ceea-467f-a0e6-1b9c3c1d2e3f"));
    const long before = journal_rows();
    // Through the accountant's action, a module's entry cannot be reversed. The message points to
    // the owning module and record.
    EXPECT_EQ(call("reverseJournalEntryAction", {{"originalEntryId", billed.entry_id}, {"reversalReason", "Wrong bill"}})
                  ["error"],
              "Journal entry JE-000001 was posted by BILLING for its INVOICE record; correct that record in BILLING "
              "(edit or void it) so that BILLING and the ledger agree.");
    // A manual voucher posted by the accountant, which BILLING must not be able to reverse.
    const std::string manual = ok("postJournalEntryAction", voucher("JV-000001", {line(cash, 5, 0), line(rent, 0, 5)}))
                                   ["entry_id"].get<std::string>();
    const auto reverse_as_billing = [&](const std::string& id) {
        finance::ReversedEntry reversed;
        in_transaction([&](db::Transaction& tx) {
            reversed = finance::reverse_journal_entry(
                tx, org, {.entry_id = id, .reason = "Invoice voided", .source_module = "BILLING"});
        });
        return reversed;
    };
    try {
        reverse_as_billing(manual);
        ADD_FAILURE() << "billing reversed a voucher of the accounting page";
    } catch (const ActionError& e) {
        EXPECT_STREQ(e.what(), "Journal entry JV-000001 was not posted by BILLING.");
    }
    // Three rows came from the manual voucher, one header and two lines. The refused reversal
    // wrote nothing.
    EXPECT_EQ(journal_rows(), before + 3);

    const finance::ReversedEntry voided = reverse_as_billing(billed.entry_id);
    // The reversal is numbered by prefixing REV- to the original number, and its credits mirror
    // the original's 1200 of debits.
    EXPECT_EQ(voided.reversal.entry_number, "REV-JE-000001");
    EXPECT_EQ(voided.reversal.total_credit, taka(1200));
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries WHERE id = $1 AND source_module = 'BILLING'",
                    db::Params(voided.reversal.entry_id)),
              1)
        << "the mirror stays the module's";
}

TEST_F(LedgerPostingApi, RefusesWhatCannotBalanceOrBelongAndConsumesNoNumber) {
    add_two_accounts();
    // A foreign account, an inactive one and a closed November period, so that each refusal below
    // has a cause.
    const std::string foreign = foreign_account("1010");
    const std::string idle = add_account("1070", "Old Cash Box", "ASSET");
    svc->database().owner().exec("UPDATE chart_of_accounts SET is_active = false WHERE id = $1", db::Params(idle));
    const std::string lock = ok("createFiscalPeriodAction",
                                {{"period_name", "Closed November"}, {"start_date", "2026-11-01"}, {"end_date", "2026-11-30"}})
                                 ["period"]["id"].get<std::string>();
    ok("closeFiscalPeriodAction", {{"periodId", lock}});

    // Defaults to 2026-12-01, just after the closed period, so only the cases that pass a date
    // test it.
    const auto entry = [](std::vector<finance::JournalLine> lines, std::string date = "2026-12-01") {
        return finance::JournalEntryInput{.entry_date = std::move(date), .reference_type = "PAYMENT",
                                          .lines = std::move(lines), .source_module = "BILLING"};
    };
    const auto by_id = [](const std::string& id, Money d, Money c) {
        return finance::JournalLine{.account_id = id, .debit = d, .credit = c};
    };
    const struct {
        finance::JournalEntryInput input;
        std::string error;
    } cases[] = {
        {entry({debit_line(finance::kCashInHand, taka(100)), credit_line(finance::kBank, Money())}),
         "Journal entry must have at least two lines"},
        {entry({debit_line(finance::kCashInHand, taka(-100)), credit_line(finance::kBank, taka(-100))}),
         "Invalid journal line: Each line must have debit > 0 XOR credit > 0 (found debit=-100.00, credit=0.00)"},
        {entry({by_id(cash, taka(5), taka(5)), credit_line(finance::kBank, taka(5))}),
         "Invalid journal line: Each line must have debit > 0 XOR credit > 0 (found debit=5.00, credit=5.00)"},
        {entry({debit_line(finance::kCashInHand, taka(100)), credit_line(finance::kBank, Money::from_paisa(9999))}),
         "Unbalanced journal entry: Total Debit (100.00) does not equal Total Credit (99.99)"},
        {entry({debit_line(finance::kCashInHand, taka(5)), by_id(foreign, Money(), taka(5))}),
         "Journal line 2: the account was not found in this organization."},
        {entry({by_id("1060", taka(5), Money()), credit_line(finance::kBank, taka(5))}),
         "Journal line 1: the account was not found in this organization."},
        {entry({by_id(idle, taka(5), Money()), credit_line(finance::kBank, taka(5))}),
         "Journal line 1: account 1070 - Old Cash Box is inactive."},
        {entry({debit_line(finance::kCashInHand, taka(5)), credit_line(finance::kBank, taka(5))}, "2026-11-30"),
         "Cannot post into closed fiscal period \"Closed November\" (entry date 2026-11-30)."},
        {entry({debit_line(finance::kCashInHand, taka(5)), credit_line(finance::kBank, taka(5))}, "30/11/2026"),
         "Entry date must be a valid YYYY-MM-DD date."},
    };
    // Every case must be refused with exactly its own message.
    for (const auto& c : cases) EXPECT_EQ(refusal(c.input), c.error) << c.error;
    // Nothing was written; add_two_accounts creates accounts but no journal rows.
    EXPECT_EQ(journal_rows(), 0);
    // The first accepted posting is still JE-000001, so none of the nine refusals used up a
    // number.
    EXPECT_EQ(post_as_module(entry({debit_line(finance::kCashInHand, taka(5)), credit_line(finance::kBank, taka(5))}))
                  .entry_number,
              "JE-000001");
}

TEST_F(LedgerPostingApi, ASystemAccountFindsItsOwnCodeOnceEvenWhenTakenOrRaced) {
    // An accountant already keeps 1010 and 1011 when the first cash posting arrives.
    auto owner = svc->database().owner();
    // The codes 1010 and 1011 are taken by plain accounts with no system key, before any cash
    // posting exists.
    for (const char* code : {"1010", "1011"})
        owner.exec("INSERT INTO chart_of_accounts (organization_id, account_code, account_name, account_type) "
                   "VALUES ($1, $2, 'Cash in Vault', 'ASSET')",
                   db::Params(org, code));
    // Four postings at once all need the CASH_IN_HAND and BANK system accounts, which do not exist
    // yet.
    concurrently(4, [&](int) {
        post_as_module({.entry_date = "2026-12-01",
                        .reference_type = "PAYMENT",
                        .lines = {debit_line(finance::kCashInHand, taka(5)), credit_line(finance::kBank, taka(5))},
                        .source_module = "BILLING"});
    });
    // All four postings succeed despite the race.
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries"), 4);
    const auto cash_account = owner.exec(
        "SELECT account_code, account_name FROM chart_of_accounts WHERE organization_id = $1 AND system_key = 'CASH_IN_HAND'",
        db::Params(org));
    ASSERT_EQ(cash_account.size(), 1);
    // 1010 and 1011 are taken, so the system account takes the next code, 1012, and keeps its own
    // name.
    EXPECT_EQ(cash_account[0].str(0), "1012");
    EXPECT_EQ(cash_account[0].str(1), "Cash in Hand");
    // BANK is also created only once under the race.
    EXPECT_EQ(count("SELECT count(*) FROM chart_of_accounts WHERE system_key = 'BANK'"), 1);
}

TEST_F(LedgerPostingApi, TheDatabaseKeepsTheJournalAppendOnlyAndBalanced) {
    add_two_accounts();
    const std::string entry = ok("postJournalEntryAction", voucher("JV-000001", {line(cash, 5, 0), line(rent, 0, 5)}))
                                  ["entry_id"].get<std::string>();
    // Returns the SQLSTATE of a refused statement, or "accepted" when it committed.
    const auto refused = [&](const std::string& sql, const db::Params& params = {}) {
        try {
            in_transaction([&](db::Transaction& tx) { tx.exec(sql, params); });
        } catch (const db::DbError& e) {
            return e.sqlstate();
        }
        return std::string("accepted");
    };
    const db::Params id(entry);
    // 42501 is PostgreSQL's insufficient_privilege. Stored lines and headers can be neither
    // updated nor deleted.
    EXPECT_EQ(refused("UPDATE journal_entry_lines SET debit = 6 WHERE journal_entry_id = $1", id), "42501");
    EXPECT_EQ(refused("DELETE FROM journal_entry_lines WHERE journal_entry_id = $1", id), "42501");
    EXPECT_EQ(refused("DELETE FROM journal_entries WHERE id = $1", id), "42501");
    EXPECT_EQ(refused("UPDATE journal_entries SET total_debit = 6, total_credit = 6 WHERE id = $1", id), "42501");
    // Header and lines that do not agree are refused at the end of the statement writing them.
    const db::Params header(org, cash, rent);
    // The header says 10/10 but the lines total 10 debit and 9 credit, giving 23514, a
    // check_violation.
    EXPECT_EQ(refused("WITH e AS (INSERT INTO journal_entries (organization_id, entry_number, entry_date, total_debit, "
                      " total_credit) VALUES ($1, 'X-1', '2026-12-01', 10, 10) RETURNING id) "
                      "INSERT INTO journal_entry_lines (organization_id, journal_entry_id, line_number, account_id, debit, "
                      " credit) SELECT $1, e.id, n, CASE n WHEN 1 THEN $2::uuid ELSE $3::uuid END, "
                      " CASE n WHEN 1 THEN 10 ELSE 0 END, CASE n WHEN 1 THEN 0 ELSE 9 END FROM e, generate_series(1, 2) n",
                      header),
              "23514");
    // A header with totals but no lines is refused.
    EXPECT_EQ(refused("INSERT INTO journal_entries (organization_id, entry_number, entry_date, total_debit, total_credit) "
                      "VALUES ($1, 'X-2', '2026-12-01', 10, 10)",
                      db::Params(org)),
              "23514");
    // An extra 1-taka line on an existing balanced entry would unbalance it, so it is refused.
    EXPECT_EQ(refused("INSERT INTO journal_entry_lines (organization_id, journal_entry_id, line_number, account_id, debit) "
                      "VALUES ($1, $2, 3, $3, 1)",
                      db::Params(org, entry, cash)),
              "23514");
    // Only the voucher's header and its two lines remain.
    EXPECT_EQ(journal_rows(), 3);
}

}  // namespace
}  // namespace vhms::test
