/*
 * Drives the referral programme end to end through service actions and checks the resulting
 * commission rows, partner totals, ledger balances and summaries. Tests register partners, issue
 * referred invoices and then approve, reject, settle, edit, void or delete them. Results are read
 * back through the ledger listing, direct SQL, account balances and the books-agree check.
 * Commission amounts are asserted on numbers traced from the bills, so a change to rounding,
 * snapshotting or ledger posting shows up as a mismatch here.
 */
#include "integration/referrals_support.hpp"
#include "modules/referrals/attributions.hpp"

namespace vhms::test {
namespace {

using Referrals = ReferralFixture;

// The shared refusal text for any rate outside 1 to 40, whether typed at registration or at the
// counter.
constexpr const char* kRateText = "Commission rate must be between 1% and 40%.";

// Refused forms must leave no agent row and must not consume a partner number, which is why the
// first accepted registration is still REF-00001.
TEST_F(Referrals, RegistrationChecksTheFormAndNumbersPartnersFromTheCounter) {
    struct Case {
        Json args;
        std::string error;
    } refused[] = {
        {{{"fullName", "  "}, {"phone", "01712000000"}}, "Full name required"},
        {{{"fullName", "Dr. Mahbub"}, {"phone", " "}}, "Phone number required"},
        {{{"fullName", "Dr. Mahbub"}, {"phone", "01712000000"}, {"commissionRatePercent", 0}}, kRateText},
        {{{"fullName", "Dr. Mahbub"}, {"phone", "01712000000"}, {"commissionRatePercent", 41}}, kRateText},
        {{{"fullName", "Dr. Mahbub"}, {"phone", "01712000000"}, {"commissionRatePercent", 40.5}}, kRateText},
        {{{"fullName", "Dr. Mahbub"}, {"phone", "01712000000"}, {"agentType", "BROKER"}}, "Unknown partner type: BROKER"},
    };
    // The whole response is compared, so a refusal must carry exactly success false and the error
    // text with no extra fields.
    for (const auto& c : refused)
        EXPECT_EQ(call("createReferralAgentAction", c.args, manager), Json({{"success", false}, {"error", c.error}}))
            << c.args;
    EXPECT_EQ(count("SELECT count(*) FROM referral_agents"), 0);

    // Padded name and notes check trimming, and a rate of exactly 40 checks that the upper bound
    // is inclusive while 40.5 above is not.
    const Json doctor = ok("createReferralAgentAction",
                           {{"fullName", " Dr. Mahbubur Rahman "}, {"phone", "01712345601"}, {"agentType", "DOCTOR"},
                            {"commissionRatePercent", 40}, {"professionalRegistrationNo", "A-23456"},
                            {"bmdcEthicsAcknowledged", true}, {"complianceNotes", " Verified BMDC "}},
                           manager);
    EXPECT_EQ(doctor["agent_code"], "REF-00001");
    EXPECT_EQ(doctor["full_name"], "Dr. Mahbubur Rahman");
    EXPECT_EQ(doctor["commission_rate_percent"], 40);
    EXPECT_EQ(doctor["bmdc_ethics_acknowledged"], true);
    EXPECT_EQ(doctor["compliance_notes"], "Verified BMDC");
    const Json agent = register_partner("Md. Shahidul Islam")["data"];
    EXPECT_EQ(agent["agent_code"], "REF-00002");
    // register_partner sent no rate here, so 10 is the service's default.
    EXPECT_EQ(agent["commission_rate_percent"], 10);
    EXPECT_EQ(agent["is_commission_eligible"], true);
}

// The desk token may search partners for intake and billing but is refused every financial read
// and every management action.
TEST_F(Referrals, KeysDecideWhoSeesMoneyAndTheIntakeDirectoryShowsNone) {
    partner("Md. Shahidul Islam", 12);
    EXPECT_EQ(call("getReferralAgentsAction", Json::object(), desk)["error"],
              "403 Forbidden: Management authority required to view full financial referral agent profiles. Use safe "
              "directory for non-financial intake.");
    EXPECT_EQ(call("getReferralAgentByIdAction", {{"agentId", org}}, desk)["error"],
              "403 Forbidden: Management authority required to view agent detail profile and financial ledger.");
    EXPECT_EQ(call("createReferralAgentAction", {{"fullName", "X"}, {"phone", "1"}}, desk)["error"],
              "403 Forbidden: Missing required permission [referral.manage]");
    // The accountant pays but does not approve.
    EXPECT_EQ(call("approveCommissionAction", {{"commissionId", org}}, accountant)["error"],
              "403 Forbidden: Missing required permission [referral.commission.approve]");
    // An empty token is refused before any permission check.
    EXPECT_EQ(svc->action("getReferralAgentsAction", Json::object(), "")["error"], "Authentication required");

    // The intake directory matches names case-insensitively and omits rate and earnings fields.
    const Json safe = ok("searchReferralAgentsAction", {{"query", "shahid"}}, desk);
    ASSERT_EQ(safe.size(), 1u);
    EXPECT_FALSE(safe[0].contains("commission_rate_percent"));
    EXPECT_FALSE(safe[0].contains("total_commission_earned"));
    // The billing search matches the code prefix and, unlike the directory, returns the rate the
    // counter needs.
    const Json billing = ok("searchReferralAgentsForBillingAction", {{"query", "REF-0000"}}, desk);
    ASSERT_EQ(billing.size(), 1u);
    EXPECT_EQ(billing[0]["commission_rate_percent"], 12);
    // The query's wildcards are taken literally.
    EXPECT_EQ(ok("searchReferralAgentsAction", {{"query", "%"}}, desk).size(), 0u);
}

// The net-bill path: 3000 plus 2000 is a 5000 subtotal, less 500 discount is a 4500 base, and 10%
// of that is 450. All of it is pending until approved.
TEST_F(Referrals, TheCommissionIsTheRateOfTheNetBillSnapshottedAtIssue) {
    const std::string agent = partner("Dr. Mahbubur Rahman", 10);
    const Json first = issue_referred(agent, {item("USG", "USG Whole Abdomen", 3000), item("LAB", "Lipid Profile", 2000)}, 500);
    ASSERT_EQ(first["success"], true) << first;
    const Json c = commission_of(first["data"]["invoice_id"]);
    EXPECT_EQ(c["billing_subtotal"], 5000);
    EXPECT_EQ(c["discount_amount"], 500);
    EXPECT_EQ(c["commission_base_amount"], 4500);
    EXPECT_EQ(c["commission_rate_percent"], 10);
    EXPECT_EQ(c["commission_amount"], 450);
    EXPECT_EQ(c["amount_pending"], 450);
    EXPECT_EQ(c["approval_status"], "PENDING");
    EXPECT_EQ(c["settlement_status"], "PENDING");
    EXPECT_EQ(c["referral_code_snapshot"], "REF-00001");
    EXPECT_EQ(c["patient"]["full_name"], "Md. Rahim Uddin");
    EXPECT_EQ(invoice(first["data"]["invoice_id"])["referral_agent_id"], agent);

    // A rate typed at the counter: 111 at 7.5 % is 8.325, half a paisa up.
    const Json typed = issue_referred(agent, {item("LAB", "CBC", 111)}, 0, 7.5);
    // 7.5% of 111 is 8.325, and the expected 8.33 shows the half paisa rounds up.
    EXPECT_EQ(commission_of(typed["data"]["invoice_id"])["commission_amount"], 8.33);

    // A rate change must not touch commissions already issued; it applies only to later invoices
    // and records one history entry.
    ok("updateReferralAgentRateAction", {{"agentId", agent}, {"newRatePercent", 25}, {"reason", "Annual contract"}},
       manager);
    EXPECT_EQ(commission_of(first["data"]["invoice_id"])["commission_rate_percent"], 10);
    EXPECT_EQ(commission_of(first["data"]["invoice_id"])["commission_amount"], 450);
    const Json later = issue_referred(agent, {item("LAB", "CBC", 400)});
    // The new 25% rate on a 400 bill gives 100.
    EXPECT_EQ(commission_of(later["data"]["invoice_id"])["commission_amount"], 100);
    const Json profile = ok("getReferralAgentByIdAction", {{"agentId", agent}}, manager);
    ASSERT_EQ(profile["rateHistory"].size(), 1u);
    EXPECT_EQ(profile["rateHistory"][0]["old_rate"], 10);
    EXPECT_EQ(profile["rateHistory"][0]["new_rate"], 25);
    EXPECT_EQ(profile["commissions"].size(), 3u);
    // Earned accumulates all three commissions: 450 plus 8.33 plus 100 is 558.33.
    EXPECT_EQ(profile["agent"]["total_commission_earned"], 558.33);
}

TEST_F(Referrals, TheCounterCannotCreditAnyoneItShouldNot) {
    const std::string agent = partner("Dr. Mahbubur Rahman", 10);
    const std::string outsider = partner("Community Agent", 10);
    // Archiving the second partner (REF-00002) makes the counter refuse it by code.
    ok("deactivateReferralAgentAction", {{"agentId", outsider}}, manager);
    auto owner = svc->database().owner();
    auth::ensure_organization(owner, kOtherOrg, "Another Hospital");
    // A partner in another organisation deliberately reuses REF-00001, so a lookup that ignored
    // the organisation would wrongly find it.
    const std::string foreign = owner
                                    .exec("INSERT INTO referral_agents (organization_id, agent_code, full_name, phone) "
                                          "VALUES ($1, 'REF-00001', 'Their Partner', '017') RETURNING id",
                                          db::Params(std::string(kOtherOrg)))[0]
                                    .str(0);
    struct Case {
        std::string agent;
        std::optional<double> rate;
        std::string error;
    } cases[] = {
        {foreign, {}, "The referral agent was not found."},
        {outsider, {}, "Referral partner REF-00002 is archived. Choose another partner or \"No Referral / Direct\"."},
        {agent, 41, kRateText},
        {agent, 0, kRateText},
    };
    // Each case must be refused before anything is written.
    for (const auto& c : cases) EXPECT_EQ(issue_referred(c.agent, {item("LAB", "CBC", 400)}, 0, c.rate)["error"], c.error);
    // Neither invoices nor commissions may exist after the four refusals.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM invoices) + (SELECT count(*) FROM referral_commissions)"), 0);

    // An agent outside the programme keeps the referral on the invoice and earns nothing.
    const std::string unpaid = partner("Hospital Staff Member", 10, false);
    const Json r = issue_referred(unpaid, {item("LAB", "CBC", 400)});
    EXPECT_EQ(invoice(r["data"]["invoice_id"])["referral_agent_id"], unpaid);
    // An ineligible partner is still recorded on the invoice, but no commission row is created.
    EXPECT_TRUE(commission_of(r["data"]["invoice_id"]).is_null());

    // "No referral" wins over the patient's attribution.
    in_transaction([&](db::Transaction& tx) {
        referrals::attribute_referral(tx, org, {.patient_id = patient, .agent_id = agent});
    });
    // issue leaves the no-referral flag set, so the attribution written just above must be
    // ignored.
    const Json direct = issue({item("LAB", "CBC", 400)});
    EXPECT_TRUE(commission_of(direct["invoice_id"]).is_null());
    // Zero overall confirms that the ineligible invoice above created nothing either.
    EXPECT_EQ(count("SELECT count(*) FROM referral_commissions"), 0);
}

TEST_F(Referrals, TheVisitsAttributionWinsOverANewerRegistrationOne) {
    const std::string admitting = partner("Dr. Admitting Referrer", 10);
    const std::string registering = partner("Community Agent", 20);
    // A bare IPD visit row is inserted directly so that an attribution can be tied to it.
    const std::string visit = text(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) "
        "VALUES ($1, $2, 'IPD-1', 'IPD') RETURNING id",
        db::Params(org, patient));
    in_transaction([&](db::Transaction& tx) {
        referrals::attribute_referral(tx, org, {.patient_id = patient, .visit_id = visit, .agent_id = admitting,
                                                .notes = "Attributed during IPD admission"});
    });
    // The intake's chosen partner: a newer attribution at registration.
    const Json intake = call("createUnifiedPatientIntakeAction",
                             {{"existingPatientId", patient}, {"referralAgentId", registering}}, desk);
    ASSERT_EQ(intake["success"], true) << intake;

    // With a visit id, the lookup returns the visit's ADMISSION attribution even though the
    // registration one is newer.
    const Json by_visit = ok("getPatientReferralAttributionAction", {{"patientId", patient}, {"visitId", visit}}, desk);
    EXPECT_EQ(by_visit["referralAgentId"], admitting);
    EXPECT_EQ(by_visit["source"], "ADMISSION");
    // Without a visit id, the newest patient-level attribution wins and carries that partner's 20%
    // rate.
    const Json newest = ok("getPatientReferralAttributionAction", {{"patientId", patient}}, desk);
    EXPECT_EQ(newest["referralAgentId"], registering);
    EXPECT_EQ(newest["source"], "REGISTRATION");
    EXPECT_EQ(newest["commissionRatePercent"], 20);
    // An empty patient id yields null rather than an error.
    EXPECT_TRUE(ok("getPatientReferralAttributionAction", {{"patientId", ""}}, desk).is_null());

    // Nothing sent at the counter: the attribution the lookup finds is credited.
    const Json admitted = issue_referred("", {item("BED", "General Ward Bed", 1000)}, 0, std::nullopt, visit);
    EXPECT_EQ(commission_of(admitted["data"]["invoice_id"])["referral_agent_id"], admitting);
    const Json walk_in = issue_referred("", {item("LAB", "CBC", 1000)});
    // A walk-in without a visit falls back to the registration partner at 20%: 1000 gives 200.
    EXPECT_EQ(commission_of(walk_in["data"]["invoice_id"])["commission_amount"], 200);

    // A second intake with another partner supersedes the registration attribution.
    ok("createUnifiedPatientIntakeAction", {{"existingPatientId", patient}, {"referralAgentId", admitting}}, desk);
    // Only one active patient-level attribution may remain after the second intake, and it names
    // the new partner.
    EXPECT_EQ(count("SELECT count(*) FROM patient_referral_attributions WHERE status = 'ACTIVE' AND visit_id IS NULL"),
              1);
    EXPECT_EQ(ok("getPatientReferralAttributionAction", {{"patientId", patient}}, desk)["referralAgentId"], admitting);
}

TEST_F(Referrals, ApprovedCommissionsArePaidOnceInABalancedSettlement) {
    const std::string agent = partner("Dr. Mahbubur Rahman", 10);
    // big is 5000 less 500, so 10% of 4500 is 450; small is 7.5% of 111, so 8.33. Together they
    // total 458.33.
    const std::string big = issue_referred(agent, {item("LAB", "Lipid Profile", 5000)}, 500)["data"]["invoice_id"];
    const std::string small = issue_referred(agent, {item("LAB", "CBC", 111)}, 0, 7.5)["data"]["invoice_id"];
    const std::string big_c = commission_id(big), small_c = commission_id(small);

    // The reason is trimmed before its length is checked, so " ab " counts as two characters and
    // is refused.
    EXPECT_EQ(call("rejectCommissionAction", {{"commissionId", big_c}, {"reason", " ab "}}, manager)["error"],
              "Rejection reason is required (minimum 3 characters).");
    // Pending commissions cannot be settled; approval must come first.
    const Json unapproved =
        call("settleReferralCommissionsAction", {{"agentId", agent}, {"commissionIds", {big_c}}}, accountant);
    EXPECT_EQ(unapproved["success"], false);
    EXPECT_EQ(call("settleReferralCommissionsAction", {{"agentId", agent}, {"commissionIds", Json::array()}}, accountant)["error"],
              "Please select at least one pending commission to settle.");

    for (const auto& id : {big_c, small_c}) ok("approveCommissionAction", {{"commissionId", id}}, manager);
    // Approval accrues the commission: expense is debited and payable credited by the same 458.33,
    // with credits shown negative.
    EXPECT_EQ(balance("REFERRAL_COMMISSION_EXPENSE"), "458.33");
    EXPECT_EQ(balance("REFERRAL_COMMISSION_PAYABLE"), "-458.33");
    // Once approved, a commission can no longer be rejected.
    EXPECT_EQ(call("rejectCommissionAction", {{"commissionId", big_c}, {"reason", "Too late"}}, manager)["success"], false);

    const Json args = {{"agentId", agent},
                       {"commissionIds", {big_c, small_c}},
                       {"paymentMethod", "BANK_TRANSFER"},
                       {"transactionReference", " TR-9912 "},
                       {"requestId", "7c6b5a49-3827-4f16-a5d4-c3b2a1908f7e"}};
    const Json paid = ok("settleReferralCommissionsAction", args, accountant);
    EXPECT_EQ(paid["netPaidAmount"], 458.33);
    EXPECT_EQ(paid["settlementNumber"].get<std::string>().substr(0, 4), "RCS-");
    // Repeating the call with the same requestId replays the first settlement instead of paying
    // again.
    EXPECT_EQ(ok("settleReferralCommissionsAction", args, accountant)["settlementNumber"], paid["settlementNumber"]);
    EXPECT_EQ(balance("REFERRAL_COMMISSION_PAYABLE"), "0.00");
    // Settlement clears the payable and pays out of the bank account chosen by BANK_TRANSFER.
    EXPECT_EQ(balance("BANK"), "-458.33");
    expect_books_agree();

    // Without the requestId, the retry is a fresh attempt; every selected commission is already
    // paid, so it fails and adds no settlement.
    Json again = args;
    again.erase("requestId");
    const Json twice = call("settleReferralCommissionsAction", again, accountant);
    EXPECT_EQ(twice["success"], false);
    EXPECT_NE(twice["error"].get<std::string>().find("Nothing was paid"), std::string::npos) << twice;
    EXPECT_EQ(count("SELECT count(*) FROM referral_commission_settlements"), 1);

    const Json settlements = ok("getReferralSettlementsAction", {{"agentId", agent}}, accountant);
    ASSERT_EQ(settlements.size(), 1u);
    // The transaction reference is stored trimmed.
    EXPECT_EQ(settlements[0]["transaction_reference"], "TR-9912");
    EXPECT_EQ(settlements[0]["agent_code"], "REF-00001");
    EXPECT_EQ(commission_of(big)["settlement_status"], "PAID");
    EXPECT_EQ(commission_of(big)["amount_paid"], 450);
    EXPECT_EQ(agent_totals(agent), "458.33/458.33");
    const Json summary = ok("getReferralSummaryMetricsAction", Json::object(), manager);
    EXPECT_EQ(summary["totalCommissionSettled"], 458.33);
    EXPECT_EQ(summary["totalCommissionPending"], 0);
    // The billed base sums both commission bases: 4500 plus 111.
    EXPECT_EQ(summary["totalBilledBase"], 4611);
}

TEST_F(Referrals, VoidsAndDeletionsFollowTheCommissionWhereverItStands) {
    const std::string agent = partner("Dr. Mahbubur Rahman", 10);
    const auto referred = [&](double price) {
        return issue_referred(agent, {item("LAB", "CBC", price)})["data"]["invoice_id"].get<std::string>();
    };
    // At 10%, the commissions are pending 100, approved 200, paid 300, edited 400, erased 50 and
    // paid_erased 60.
    const std::string pending = referred(1000), approved = referred(2000), paid = referred(3000),
                      edited = referred(4000), erased = referred(500), paid_erased = referred(600);
    for (const auto& inv : {approved, paid, paid_erased})
        ok("approveCommissionAction", {{"commissionId", commission_id(inv)}}, manager);
    // This pays 300 plus 60, which is the 360 that later becomes recoverable.
    ok("settleReferralCommissionsAction",
       {{"agentId", agent}, {"commissionIds", {commission_id(paid), commission_id(paid_erased)}}}, accountant);

    // An edit recomputes only a commission nobody has decided on yet.
    ok("editInvoiceAction", {{"invoiceId", edited}, {"items", {item("LAB", "CBC", 5000)}}, {"discountAmount", 1000},
                             {"taxAmount", 0}});
    // This invoice's commission is already approved, so the 9000 edit must leave it at 200. The
    // pending one above is recomputed on its new 4000 net, which also gives 400.
    ok("editInvoiceAction", {{"invoiceId", approved}, {"items", {item("LAB", "CBC", 9000)}}, {"taxAmount", 0}});
    EXPECT_EQ(commission_of(edited)["commission_amount"], 400);
    EXPECT_EQ(commission_of(approved)["commission_amount"], 200);

    // Voiding cancels undecided and approved commissions but reverses a paid one, and the reversal
    // zeroes what is still pending.
    for (const auto& inv : {pending, approved, paid})
        ok("voidInvoiceAction", {{"invoiceId", inv}, {"reason", "Billed to the wrong patient"}});
    EXPECT_EQ(commission_of(pending)["settlement_status"], "CANCELLED");
    EXPECT_EQ(commission_of(approved)["settlement_status"], "CANCELLED");
    EXPECT_EQ(commission_of(paid)["settlement_status"], "REVERSED");
    EXPECT_EQ(commission_of(paid)["amount_pending"], 0);

    // An invoice whose commission was never decided is deleted outright. One with a paid
    // commission is voided and soft-deleted instead.
    EXPECT_EQ(ok("deleteInvoiceAction", {{"invoiceId", erased}}, root)["mode"], "DELETED");
    EXPECT_EQ(ok("deleteInvoiceAction", {{"invoiceId", paid_erased}}, root)["mode"], "VOIDED_AND_SOFT_DELETED");
    // One commission survives its deleted invoice as CANCELLED, with the invoice link cleared but
    // the INV- number kept.
    EXPECT_EQ(count("SELECT count(*) FROM referral_commissions WHERE invoice_id IS NULL AND settlement_status = "
                    "'CANCELLED' AND invoice_number LIKE 'INV-%'"),
              1);

    // The paid 360 is owed back by the partner; the approved 200's accrual is undone.
    EXPECT_EQ(balance("REFERRAL_AGENT_RECOVERABLE"), "360.00");
    // Expense and payable both return to zero once the approved and paid accruals are undone.
    EXPECT_EQ(balance("REFERRAL_COMMISSION_EXPENSE"), "0.00");
    EXPECT_EQ(balance("REFERRAL_COMMISSION_PAYABLE"), "0.00");
    expect_books_agree();
    // Earned keeps only the edited invoice's 400; settled keeps what was paid.
    EXPECT_EQ(agent_totals(agent), "400.00/360.00");

    // The summary counts only the edited invoice's live commission, so it reports nothing settled
    // even though the partner's running total keeps the 360 paid.
    const Json summary = ok("getReferralSummaryMetricsAction", Json::object(), manager);
    EXPECT_EQ(summary["totalCommissionEarned"], 400);
    EXPECT_EQ(summary["totalBilledBase"], 4000);
    EXPECT_EQ(summary["totalCommissionPending"], 400);
    EXPECT_EQ(summary["totalCommissionSettled"], 0);
    EXPECT_EQ(summary["totalAgents"], 1);
}

TEST_F(Referrals, ARejectedCommissionLeavesTheEarningsAndTheSummary) {
    const std::string agent = partner("Community Agent", 10);
    const std::string inv = issue_referred(agent, {item("LAB", "CBC", 1000)})["data"]["invoice_id"];
    // Rejecting a pending commission is never accrued, so it must post nothing and leave the
    // totals at zero.
    ok("rejectCommissionAction", {{"commissionId", commission_id(inv)}, {"reason", "No referral slip"}}, manager);
    const Json c = commission_of(inv);
    EXPECT_EQ(c["approval_status"], "REJECTED");
    EXPECT_EQ(c["settlement_status"], "CANCELLED");
    // A rejected commission cannot later be approved.
    EXPECT_EQ(call("approveCommissionAction", {{"commissionId", c["id"]}}, manager)["success"], false);
    EXPECT_EQ(agent_totals(agent), "0.00/0.00");
    EXPECT_EQ(ok("getReferralSummaryMetricsAction", Json::object(), manager)["totalCommissionEarned"], 0);
    // No referral journal entry exists, because the rejection came before any accrual.
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries WHERE reference_type LIKE 'REFERRAL%'"), 0);
}

TEST_F(Referrals, PerformanceAnalyticsCountTheWindowInDhaka) {
    const std::string agent = partner("Dr. Mahbubur Rahman", 10);
    const std::string inv = issue_referred(agent, {item("LAB", "Lipid Profile", 5000)}, 500)["data"]["invoice_id"];
    // 00:30 Dhaka on 1 February is February's, though UTC still says 31 January.
    auto owner = svc->database().owner();
    owner.exec("UPDATE referral_commissions SET created_at = '2026-01-31 23:30+06' WHERE invoice_id = $1",
               db::Params(inv));
    const std::string feb = issue_referred(agent, {item("LAB", "CBC", 1000)})["data"]["invoice_id"];
    // Half past midnight in Dhaka (UTC+6) belongs to the new month, although its UTC instant is
    // 18:30 of the previous day.
    owner.exec("UPDATE referral_commissions SET created_at = '2026-02-01 00:30+06' WHERE invoice_id = $1",
               db::Params(feb));

    // The window's UTC bounds are Dhaka midnights, so it admits the first commission only.
    const Json january = ok("getReferralPerformanceAnalyticsAction",
                            {{"startDate", "2025-12-31T18:00:00.000Z"}, {"endDate", "2026-01-31T18:00:00.000Z"}},
                            manager);
    // 4500 is the first invoice's net bill, and 450 is its commission.
    EXPECT_EQ(january["summary"]["net_revenue"], 4500);
    EXPECT_EQ(january["summary"]["commission_earned"], 450);
    ASSERT_EQ(january["monthly"].size(), 1u);
    EXPECT_EQ(january["monthly"][0]["month_name"], "January 2026");
    const Json all = ok("getReferralPerformanceAnalyticsAction", {{"agentId", agent}}, manager);
    EXPECT_EQ(all["monthly"].size(), 2u);
    // Across both months the commission is 450 plus 100, which is 550. Both invoices are for one
    // patient, hence a patient count of 1.
    EXPECT_EQ(all["yearly"][0]["commission"], 550);
    EXPECT_EQ(all["top_agents"][0]["agent_code"], "REF-00001");
    EXPECT_EQ(all["top_agents"][0]["patient_count"], 1);
    // A start date that does not parse as a timestamp is refused.
    EXPECT_EQ(call("getReferralPerformanceAnalyticsAction", {{"startDate", "yesterday"}}, manager)["success"], false);
}

}  // namespace
}  // namespace vhms::test
