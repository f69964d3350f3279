/*
 * Integration tests that drive the accounting actions end to end: the chart of accounts, voucher
 * posting and numbering, the journal listing, the trial balance, fiscal-period locks and
 * reversals. Each test calls actions by name with JSON arguments. It then checks both the JSON
 * answer and the rows left in journal_entries, chart_of_accounts and audit_logs, read through the
 * owner connection. Every test adds the two accounts, whose cash and rent ids the voucher lines
 * use, before it posts anything. Refusal tests count rows before and after to show nothing was
 * written, and two tests fire concurrent calls to show that a retried request and a reversal each
 * take effect once.
 */
#include <atomic>

#include "core/dhaka_time.hpp"
#include "integration/ledger_support.hpp"

namespace vhms::test {
namespace {

// Adds nothing to LedgerFixture, so these tests report under their own suite name.
class LedgerVouchers : public LedgerFixture {};

// Walks one accountant's session: read the seeded chart, add accounts, post three vouchers that
// cover different numbering cases, then list them and read the trial balance. Later assertions
// depend on the exact amounts posted here.
TEST_F(LedgerVouchers, AccountantKeepsTheChartPostsVouchersAndReadsThemBack) {
    const Json chart = ok("getChartOfAccountsAction", Json::object())["accounts"];
    ASSERT_EQ(chart.size(), 20u) << "the ledger's own accounts are there from the first read";
    EXPECT_EQ(chart[0]["account_code"], "1010");
    EXPECT_EQ(chart[0]["account_name"], "Cash in Hand");
    EXPECT_EQ(chart[0]["system_key"], "CASH_IN_HAND");
    // A second read still returns twenty accounts, so reading the chart does not seed it again.
    EXPECT_EQ(ok("getChartOfAccountsAction", Json::object())["accounts"].size(), 20u);

    add_two_accounts();
    // Creating an account leaves exactly one audit row keyed by the new account id, holding only
    // its code and name; cash is the account that reads back as 1060 Cash in Vault.
    const auto account_audit = svc->database().owner().exec(
        "SELECT module, action, new_values::text FROM audit_logs WHERE entity_type = 'chart_of_accounts' AND entity_id = $1",
        db::Params(cash));
    ASSERT_EQ(account_audit.size(), 1);
    EXPECT_EQ(account_audit[0].str(0), "ACCOUNTING");
    EXPECT_EQ(account_audit[0].str(1), "CREATE");
    EXPECT_EQ(Json::parse(account_audit[0].str(2)), (Json{{"account_code", "1060"}, {"account_name", "Cash in Vault"}}));

    // With no voucher posted yet the series proposes JV-000001, and the voucher posted under that
    // number keeps it.
    EXPECT_EQ(ok("getNextVoucherNumberAction", Json::object())["entry_number"], "JV-000001");
    const Json posted = ok("postJournalEntryAction",
                           voucher("JV-000001", {line(cash, 1250.5, 0), line(rent, 0, 1250.5)}, "2026-11-15"));
    EXPECT_EQ(posted["entry_number"], "JV-000001");
    EXPECT_EQ(posted["total_debit"], 1250.5);
    EXPECT_EQ(posted["total_credit"], 1250.5);
    // The posting's audit row records only the number and both totals, not the lines.
    const auto audit = svc->database().owner().exec(
        "SELECT new_values::text FROM audit_logs WHERE entity_type = 'journal_entries' AND entity_id = $1",
        db::Params(posted["entry_id"].get<std::string>()));
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(Json::parse(audit[0].str(0)),
              (Json{{"entry_number", "JV-000001"}, {"total_debit", 1250.5}, {"total_credit", 1250.5}}));

    // The next proposal follows the series; a number typed beyond it moves the series on.
    EXPECT_EQ(ok("getNextVoucherNumberAction", Json::object())["entry_number"], "JV-000002");
    // Posted at JV-000040, well past the proposed JV-000002, so the next proposal jumps to
    // JV-000041. Two debit lines on one account are allowed, and 0.10 + 0.20 must balance the
    // single 0.30 credit exactly; the listing later reads the total back as 0.3.
    Json adjustment = voucher("JV-000040", {line(rent, 0.10, 0), line(rent, 0.20, 0), line(cash, 0, 0.30)});
    adjustment["reference_type"] = "ADJUSTMENT";
    ok("postJournalEntryAction", adjustment);
    EXPECT_EQ(ok("getNextVoucherNumberAction", Json::object())["entry_number"], "JV-000041");
    // A number outside the JV- pattern is accepted but leaves the series at JV-000041; no date is
    // given, so this entry is dated today.
    ok("postJournalEntryAction", voucher("Opening-2026", {line(cash, 99, 0), line(rent, 0, 99)}));
    EXPECT_EQ(ok("getNextVoucherNumberAction", Json::object())["entry_number"], "JV-000041");

    // The assertions expect the newest entry first: index 2 is JV-000001, index 1 the adjustment
    // and index 0 Opening-2026. A manual voucher defaults to reference type MANUAL, has no source
    // module, and is described as "Voucher" plus its number.
    const Json entries = ok("getJournalEntriesAction", Json::object())["entries"];
    ASSERT_EQ(entries.size(), 3u);
    const Json& first = entries[2];
    EXPECT_EQ(first["id"], posted["entry_id"]);
    EXPECT_EQ(first["entry_date"], "2026-11-15");
    EXPECT_EQ(first["reference_type"], "MANUAL");
    EXPECT_EQ(first["status"], "POSTED");
    EXPECT_EQ(first["source_module"], nullptr);
    EXPECT_EQ(first["description"], "Voucher JV-000001");
    ASSERT_EQ(first["lines"].size(), 2u);
    EXPECT_EQ(first["lines"][0]["account_code"], "1060");
    EXPECT_EQ(first["lines"][0]["account_name"], "Cash in Vault");
    EXPECT_EQ(first["lines"][0]["debit"], 1250.5);
    EXPECT_EQ(first["lines"][0]["credit"], 0);
    EXPECT_EQ(first["lines"][1]["credit"], 1250.5);
    EXPECT_EQ(entries[1]["total_debit"], 0.3) << "stored as 30 paisa on each side";
    EXPECT_EQ(entries[0]["entry_date"], dhaka_date_string()) << "no date given: today in Dhaka";

    // Filtering by reference type returns only the adjustment. A limit of 1 keeps only the first
    // entry in list order, which is Opening-2026.
    const Json only = ok("getJournalEntriesAction", {{"reference_type", "ADJUSTMENT"}})["entries"];
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0]["entry_number"], "JV-000040");
    EXPECT_EQ(ok("getJournalEntriesAction", {{"limit", 1}})["entries"][0]["entry_number"], "Opening-2026");

    // Worked numbers: cash (1060) is debited 1250.5 + 99 = 1349.5 and credited 0.30, so its net is
    // 1349.2. Rent is debited 0.10 + 0.20 = 0.30 and credited 1349.5, so its net is -1349.2. Only
    // the two accounts with postings appear, and both column totals come to 1349.8, so the balance
    // holds.
    const Json tb = ok("getTrialBalanceAction", Json::object());
    ASSERT_EQ(tb["trialBalance"].size(), 2u);
    EXPECT_EQ(tb["trialBalance"][0]["account_code"], "1060");
    EXPECT_EQ(tb["trialBalance"][0]["total_debit"], 1349.5);
    EXPECT_EQ(tb["trialBalance"][0]["total_credit"], 0.3);
    EXPECT_EQ(tb["trialBalance"][0]["net_balance"], 1349.2);
    EXPECT_EQ(tb["trialBalance"][1]["account_type"], "REVENUE");
    EXPECT_EQ(tb["trialBalance"][1]["net_balance"], -1349.2);
    EXPECT_EQ(tb["totalDebits"], 1349.8);
    EXPECT_EQ(tb["totalCredits"], 1349.8);
    EXPECT_EQ(tb["isBalanced"], true);
}

// Every refusal must return success false with an exact message, leave the journal row count
// unchanged, and keep the proposal at JV-000002. JV-000001 is posted first so the duplicate-number
// case has something to collide with. The 2025 period is created and closed so the date case lands
// inside a closed period.
TEST_F(LedgerVouchers, RefusedVouchersWriteNothingAndKeepTheProposal) {
    add_two_accounts();
    ok("postJournalEntryAction", voucher("JV-000001", {line(cash, 10, 0), line(rent, 0, 10)}));
    const std::string lock = ok("createFiscalPeriodAction",
                                {{"period_name", "Audit Lock 2025"}, {"start_date", "2025-01-01"}, {"end_date", "2025-12-31"}})
                                 ["period"]["id"].get<std::string>();
    ok("closeFiscalPeriodAction", {{"periodId", lock}});
    // foreign holds an account id that posting reports as not found in this organisation.
    const std::string foreign = foreign_account("1010");
    const long before = journal_rows();

    // Amounts are rounded to paisa before they are compared: 100.005 is reported as 100.01 against
    // 100.00, so that entry is unbalanced. A line with neither side positive is refused. Line
    // positions in messages count from 1. A used number names the next free one, and the JE- and
    // REV- prefixes are refused for vouchers posted by hand.
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {voucher("JV-000002", {line(cash, 100.005, 0), line(rent, 0, 100.00)}),
         "Unbalanced journal entry: Total Debit (100.01) does not equal Total Credit (100.00)"},
        {voucher("JV-000002", {line(cash, 0, 0), line(rent, 0, 5)}),
         "Invalid journal line: Each line must have debit > 0 XOR credit > 0 (found debit=0, credit=0)"},
        {voucher("JV-000002", {line(foreign, 5, 0), line(rent, 0, 5)}),
         "Journal line 1: the account was not found in this organization."},
        {voucher("JV-000002", {line(cash, 5, 0), line("00000000-0000-0000-0000-000000000000", 0, 5)}),
         "Journal line 2: the account was not found in this organization."},
        {voucher("JV-000001", {line(cash, 5, 0), line(rent, 0, 5)}),
         "Voucher number JV-000001 is already used; the next free number is JV-000002."},
        {voucher("JE-000001", {line(cash, 5, 0), line(rent, 0, 5)}),
         "Voucher numbers starting with JE- or REV- are kept for entries the system posts."},
        {voucher("JV-000002", {line(cash, 5, 0), line(rent, 0, 5)}, "2025-06-30"),
         "Cannot post into closed fiscal period \"Audit Lock 2025\" (entry date 2025-06-30)."},
    };
    for (const auto& c : cases) {
        const Json r = call("postJournalEntryAction", c.args);
        EXPECT_EQ(r["success"], false) << c.args;
        EXPECT_EQ(r["error"], c.error) << c.args;
    }
    // Counting the journal rows again shows that none of the refused cases left a row.
    EXPECT_EQ(journal_rows(), before);
    EXPECT_EQ(ok("getNextVoucherNumberAction", Json::object())["entry_number"], "JV-000002");
}

// Four concurrent calls carry the same requestId. Each must succeed and return the same data,
// while only one journal entry and one audit row exist afterwards.
TEST_F(LedgerVouchers, ARetriedSubmissionReturnsTheFirstEntry) {
    add_two_accounts();
    Json args = voucher("JV-000001", {line(cash, 42, 0), line(rent, 0, 42)});
    args["requestId"] = "5b7f0c2e-8d1a-4c6b-9f3e-2a4d6e8f0a1b";
    std::vector<Json> results(4);
    concurrently(4, [&](int i) { results[static_cast<std::size_t>(i)] = call("postJournalEntryAction", args); });
    for (const Json& r : results) {
        ASSERT_EQ(r["success"], true) << r;
        EXPECT_EQ(r["data"], results[0]["data"]);
    }
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'journal_entries'"), 1);
}

// Each malformed account request is refused with its exact message, and the chart's row count
// stays the same. Codes are trimmed before the uniqueness check, so " 1010 " collides with the
// seeded 1010. A parent must be an account id of this organisation, so both a foreign id and a
// bare code are refused, and names may have at most 120 characters.
TEST_F(LedgerVouchers, AccountsAreCheckedBeforeTheyJoinTheChart) {
    add_two_accounts();
    const std::string foreign_parent = foreign_account("1000");
    const long before = count("SELECT count(*) FROM chart_of_accounts");
    // Builds a valid EXPENSE account and lets each case replace one or two of its fields.
    const auto account = [](Json overrides) {
        Json a = {{"account_code", "5010"}, {"account_name", "Medical Supplies"}, {"account_type", "EXPENSE"}};
        a.update(overrides);
        return a;
    };
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {account({{"account_code", "  "}}), "Account code and name are required."},
        {account({{"account_name", nullptr}}), "Account code and name are required."},
        {account({{"account_type", "INCOME"}}), "Account type must be ASSET, LIABILITY, EQUITY, REVENUE or EXPENSE."},
        {account({{"account_type", ""}}), "Account type must be ASSET, LIABILITY, EQUITY, REVENUE or EXPENSE."},
        {account({{"account_code", "1060"}}), "Account code 1060 already exists."},
        {account({{"account_code", " 1010 "}}), "Account code 1010 already exists."},
        {account({{"parent_account_id", foreign_parent}}), "Invalid parent account or cross-tenant access denied."},
        {account({{"parent_account_id", "1060"}}), "Invalid parent account or cross-tenant access denied."},
        {account({{"account_name", std::string(121, 'x')}}), "Account name is too long (at most 120 characters)."},
    };
    for (const auto& c : cases) EXPECT_EQ(call("createAccountAction", c.args)["error"], c.error) << c.args;
    EXPECT_EQ(count("SELECT count(*) FROM chart_of_accounts"), before);

    // The accepted request shows the normalisation: type "expense" is stored in upper case, the
    // name is trimmed, the parent is kept as given and the account starts active.
    const Json child = ok("createAccountAction",
                          account({{"account_type", "expense"}, {"account_name", " Medical Supplies "},
                                   {"parent_account_id", cash}}))["account"];
    EXPECT_EQ(child["account_type"], "EXPENSE");
    EXPECT_EQ(child["account_name"], "Medical Supplies");
    EXPECT_EQ(child["parent_account_id"], cash);
    EXPECT_EQ(child["is_active"], true);
}

// A receptionist token lacks accounting.view for all four read actions. A member of another
// organisation then reads empty journal and trial-balance lists. That member gets not-found
// answers when acting on this organisation's entry or period, and neither attempt adds journal
// rows.
TEST_F(LedgerVouchers, ReadingNeedsTheAccountingKeyAndSeesOnlyTheOwnOrganisation) {
    const std::string desk = svc->staff_token("receptionist");
    for (const char* read : {"getChartOfAccountsAction", "getJournalEntriesAction", "getTrialBalanceAction",
                             "getFiscalPeriodsAction"})
        EXPECT_EQ(call(read, Json::object(), desk)["error"], "403 Forbidden: Missing required permission [accounting.view]")
            << read;

    add_two_accounts();
    const std::string entry = ok("postJournalEntryAction", voucher("JV-000001", {line(cash, 5, 0), line(rent, 0, 5)}))
                                  ["entry_id"].get<std::string>();
    // The seeded period that the other organisation's accountant tries to close.
    const std::string period = period_id("Q2 FY26-27 (Oct - Dec 2026)");
    const std::string theirs = token_in(kOtherOrg, "accountant");
    EXPECT_EQ(ok("getJournalEntriesAction", Json::object(), theirs)["entries"], Json::array());
    EXPECT_EQ(ok("getTrialBalanceAction", Json::object(), theirs)["trialBalance"], Json::array());
    const long before = journal_rows();
    EXPECT_EQ(call("reverseJournalEntryAction", {{"originalEntryId", entry}, {"reversalReason", "Not ours"}}, theirs)["error"],
              "Journal entry not found.");
    EXPECT_EQ(call("closeFiscalPeriodAction", {{"periodId", period}}, theirs)["error"], "Fiscal period not found.");
    EXPECT_EQ(journal_rows(), before);
    EXPECT_EQ(count("SELECT count(*) FROM fiscal_periods WHERE is_closed"), 1) << "only the seeded first quarter";
}

// Refusals come first: a blank reason, and a reversal dated before the entry, each leave only the
// original entry. The accepted reversal is numbered REV- plus the original number and stores its
// reason trimmed, and a second attempt is refused.
TEST_F(LedgerVouchers, AReversalMirrorsTheEntryOnceAndTheTrialBalanceCancels) {
    add_two_accounts();
    const std::string entry =
        ok("postJournalEntryAction", voucher("JV-000001", {line(cash, 700, 0), line(rent, 0, 700)}, "2026-11-15"))
            ["entry_id"].get<std::string>();
    // reversalDate is sent only when a date is passed, so the empty default leaves the date to the
    // service.
    const auto reverse = [&](const std::string& reason, const std::string& date = "") {
        Json a = {{"originalEntryId", entry}, {"reversalReason", reason}};
        if (!date.empty()) a["reversalDate"] = date;
        return call("reverseJournalEntryAction", a);
    };
    EXPECT_EQ(reverse("   ")["error"], "Mandatory reversal justification required.");
    EXPECT_EQ(reverse("Typed twice", "2026-11-14")["error"],
              "The reversal date 2026-11-14 cannot be before the entry's own date 2026-11-15.");
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries"), 1);

    const Json r = reverse(" Duplicate of the bank voucher ", "2026-11-20");
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["reversal_entry"]["entry_number"], "REV-JV-000001");
    EXPECT_EQ(r["data"]["original_entry_number"], "JV-000001");
    EXPECT_EQ(reverse("Again")["error"], "Journal entry JV-000001 is already reversed.");

    // The mirror is listed first and the original second. The mirror swaps sides, crediting cash
    // with the 700 the original debited, and points back through reference_id and reversal_of. The
    // original becomes REVERSED, with reversed_by set to the mirror.
    const Json entries = ok("getJournalEntriesAction", Json::object())["entries"];
    ASSERT_EQ(entries.size(), 2u);
    const Json& mirror = entries[0];
    EXPECT_EQ(mirror["id"], r["data"]["reversal_entry"]["entry_id"]);
    EXPECT_EQ(mirror["status"], "POSTED");
    EXPECT_EQ(mirror["entry_date"], "2026-11-20");
    EXPECT_EQ(mirror["reference_type"], "REVERSAL");
    EXPECT_EQ(mirror["reference_id"], entry);
    EXPECT_EQ(mirror["reversal_of"], entry);
    EXPECT_EQ(mirror["description"], "Reversal of JV-000001: Duplicate of the bank voucher");
    EXPECT_EQ(mirror["lines"][0]["account_id"], cash);
    EXPECT_EQ(mirror["lines"][0]["credit"], 700);
    EXPECT_EQ(mirror["lines"][1]["debit"], 700);
    EXPECT_EQ(entries[1]["status"], "REVERSED");
    EXPECT_EQ(entries[1]["reversed_by"], mirror["id"]);

    // The reversal's audit row holds the original entry's id, the trimmed reason and the new
    // number.
    const auto audit = svc->database().owner().exec(
        "SELECT new_values::text FROM audit_logs WHERE entity_type = 'journal_entries' AND entity_id = $1",
        db::Params(mirror["id"].get<std::string>()));
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(Json::parse(audit[0].str(0)),
              (Json{{"reversal_of", entry}, {"reason", "Duplicate of the bank voucher"}, {"entry_number", "REV-JV-000001"}}));

    // Each account now carries 700 debit and 700 credit, one side from each entry, so every net
    // balance is zero.
    const Json tb = ok("getTrialBalanceAction", Json::object());
    ASSERT_EQ(tb["trialBalance"].size(), 2u);
    for (const Json& row : tb["trialBalance"]) {
        EXPECT_EQ(row["total_debit"], 700) << row;
        EXPECT_EQ(row["total_credit"], 700) << row;
        EXPECT_EQ(row["net_balance"], 0) << row;
    }
    EXPECT_EQ(tb["isBalanced"], true);
}

// The entry dated 2025-03-01 lies before the closed quarter, but a reversal dated 2025-05-01 falls
// inside it. That reversal is refused, and the original stays the only posted entry. The last call
// omits the date and is expected to post, so the date chosen then lies outside that quarter.
TEST_F(LedgerVouchers, AReversalIsRefusedInsideAClosedPeriod) {
    add_two_accounts();
    const std::string entry =
        ok("postJournalEntryAction", voucher("JV-000001", {line(cash, 80, 0), line(rent, 0, 80)}, "2025-03-01"))
            ["entry_id"].get<std::string>();
    const std::string lock = ok("createFiscalPeriodAction",
                                {{"period_name", "Q4 FY24-25"}, {"start_date", "2025-04-01"}, {"end_date", "2025-06-30"}})
                                 ["period"]["id"].get<std::string>();
    ok("closeFiscalPeriodAction", {{"periodId", lock}});
    EXPECT_EQ(call("reverseJournalEntryAction",
                   {{"originalEntryId", entry}, {"reversalReason", "Wrong month"}, {"reversalDate", "2025-05-01"}})["error"],
              "Cannot post into closed fiscal period \"Q4 FY24-25\" (entry date 2025-05-01).");
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries WHERE status = 'POSTED'"), 1);
    ok("reverseJournalEntryAction", {{"originalEntryId", entry}, {"reversalReason", "Wrong month"}});
}

// Four reversals of one entry race, alternating between two accountant tokens. Exactly one
// succeeds, the rest get the already-reversed message, and only one row with reversal_of set
// exists.
TEST_F(LedgerVouchers, TwoReversalsAtTheSameMomentPostOneMirror) {
    add_two_accounts();
    const std::string entry = ok("postJournalEntryAction", voucher("JV-000001", {line(cash, 9, 0), line(rent, 0, 9)}))
                                  ["entry_id"].get<std::string>();
    const std::string second = svc->staff_token("accountant");
    std::vector<Json> results(4);
    concurrently(4, [&](int i) {
        results[static_cast<std::size_t>(i)] = call(
            "reverseJournalEntryAction", {{"originalEntryId", entry}, {"reversalReason", "Desk " + std::to_string(i)}},
            i % 2 ? second : accountant);
    });
    int won = 0;
    for (const Json& r : results) {
        if (r["success"] == true) ++won;
        else EXPECT_EQ(r["error"], "Journal entry JV-000001 is already reversed.");
    }
    EXPECT_EQ(won, 1);
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries WHERE reversal_of IS NOT NULL"), 1);
}

}  // namespace
}  // namespace vhms::test
