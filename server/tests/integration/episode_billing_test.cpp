/*
 * Integration tests for patient-care episode billing: each source of charges is inserted directly
 * with SQL, then the preview, settlement, waiver, charge, payment and discharge actions are driven
 * and checked. SetUp opens one episode for the fixture's patient. The visit, stay and charge
 * helpers attach visits, bed stays and service charges to that episode, while overview reads the
 * billing preview, whose "lines" hold the unbilled items, each keyed by a reference_id such as
 * CHARGE:<id>. Settling consumes those lines, voiding returns them, and waivers take them out
 * until restored. Discharge is refused until every line is billed and paid. Several tests end by
 * calling expect_books_agree on the resulting books.
 */
#include <atomic>
#include <mutex>
#include <set>

#include "integration/invoices_support.hpp"

namespace vhms::test {
namespace {

// An inpatient's care episode laid out directly: visits, bed stays, lab items and charges; the
// episode's billing driven through its actions.
class EpisodeBilling : public InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // When the base setup has marked the test skipped, no episode is inserted.
        if (IsSkipped()) return;
        episode = open_episode(patient);
    }

    // The episode number gets eight random hex characters so repeated inserts do not collide. The
    // discount is cast to numeric, and the CASE with no ELSE leaves the reason NULL unless the
    // discount is above zero.
    std::string open_episode(const std::string& patient_id, const std::string& discount = "0") const {
        return text("INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number, "
                    " admission_discount_amount, admission_discount_reason) "
                    "VALUES ($1, $2, 'EP-' || substr(md5(random()::text), 1, 8), $3::numeric, "
                    " CASE WHEN $3::numeric > 0 THEN 'Staff family' END) RETURNING id",
                    db::Params(org, patient_id, discount));
    }

    // Each visit belongs to the fixture's patient and episode. A missing doctor binds NULL, which
    // the ::uuid cast accepts.
    std::string visit(const std::string& type = "IPD", const std::optional<std::string>& doctor = std::nullopt) const {
        return text("INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, visit_type, "
                    " doctor_id) VALUES ($1, $2, $3, 'V-' || substr(md5(random()::text), 1, 8), $4, $5::uuid) "
                    "RETURNING id",
                    db::Params(org, patient, episode, type, doctor));
    }

    // A stay in a new bed; an open one keeps the bed OCCUPIED. Times are SQL expressions.
    std::string stay(const std::string& visit_id, const std::string& from, const std::string& to = "",
                     const std::string& rate = "1000") {
        // Each stay gets a fresh bed, whose id overwrites the bed member, so only the latest
        // stay's bed can be checked later.
        bed = text("INSERT INTO beds (organization_id, bed_number, daily_rate, status) "
                   "VALUES ($1, 'B-' || substr(md5(random()::text), 1, 6), $2::numeric, $3) RETURNING id",
                   db::Params(org, rate, to.empty() ? "OCCUPIED" : "VACANT"));
        // from and to are spliced in as SQL text rather than bound, so callers pass quoted
        // timestamps or expressions such as now() - interval '3 days'. The daily charge equals the
        // bed's rate, and the status is ACTIVE for an open stay and VACATED otherwise.
        return text("INSERT INTO bed_assignments (organization_id, visit_id, patient_id, bed_id, daily_charge, status, "
                    " assigned_at, vacated_at) VALUES ($1, $2, $3, $4, $5::numeric, $6, " + from + ", " +
                        (to.empty() ? "NULL" : to) + ") RETURNING id",
                    db::Params(org, visit_id, patient, bed, rate, to.empty() ? "ACTIVE" : "VACATED"));
    }

    // Adds a NURSING charge to the fixture's episode and returns the chargeId from the reply.
    std::string charge(const std::string& name, double price, double quantity = 1) {
        return ok("addEpisodeServiceChargeAction", {{"episodeId", episode}, {"patientId", patient}, {"category", "NURSING"},
                                                   {"itemName", name}, {"quantity", quantity}, {"unitPrice", price}})["chargeId"];
    }

    // Only the patient is sent, so the preview is for that patient's active episode.
    Json overview() const { return ok("getEpisodeBillingPreviewAction", {{"patientId", patient}}); }

    // extra is merged over the base arguments, adding options such as discountAmount. It could
    // also replace patientId or episodeId. The whole reply is returned, so tests can read either
    // data or error.
    Json settle(Json extra = Json::object()) const {
        Json args = {{"patientId", patient}, {"episodeId", episode}};
        args.update(extra);
        return call("prepareEpisodeSettlementAction", args);
    }

    // Returns the whole reply, and takes an optional token so the permission check can be
    // exercised.
    Json discharge(const std::string& diagnosis = "Acute appendicitis", const std::string& token = "") const {
        return call("completeEpisodeDischargeAction", {{"patientId", patient}, {"episodeId", episode},
                                                       {"dischargeType", "NORMAL"}, {"finalDiagnosis", diagnosis}},
                    token);
    }

    Json pay(const Json& settled, double amount) const {
        return ok("collectPaymentAction", {{"invoiceId", settled["data"]["invoiceId"]}, {"amount", amount},
                                           {"paymentMethod", "BKASH"}});
    }

    // Collects each unbilled line's reference_id so tests can compare which sources remain,
    // regardless of order.
    static std::set<std::string> references(const Json& o) {
        std::set<std::string> out;
        for (const Json& l : o["lines"]) out.insert(l["reference_id"].get<std::string>());
        return out;
    }

    std::string episode, bed;
};

TEST_F(EpisodeBilling, APatientReferenceInItsUsualFormsFindsThePatient) {
    const std::string p = text(
        "INSERT INTO patients (organization_id, patient_code, registration_serial, full_name, phone, normalized_phone) "
        "VALUES ($1, 'VH-P-4411', 'REG-2026-0077', 'Nasrin Akter', '01712-345678', '01712345678') RETURNING id",
        db::Params(org));
    const std::string hers = open_episode(p);
    // The tries are: her id, her patient code, her registration serial, the code wrapped in quotes
    // with a trailing period, and her phone with a country code, with punctuation or spaces,
    // without the leading zero, or padded. Every one must find her episode.
    for (const std::string& reference : {p, std::string("VH-P-4411"), std::string("REG-2026-0077"),
                                        std::string("'VH-P-4411'."), std::string("+880 1712-345678"),
                                        std::string("8801712345678"), std::string("(01712) 345 678"),
                                        std::string("1712345678"), std::string(" 01712-345678 ")})
        EXPECT_EQ(ok("getEpisodeBillingPreviewAction", {{"patientId", reference}})["episodeId"], hers) << reference;
    EXPECT_EQ(call("getEpisodeBillingPreviewAction", {{"patientId", "01999999999"}})["error"],
              "No active patient-care episode found.");
    EXPECT_EQ(call("getEpisodeBillingPreviewAction", {{"patientId", "  "}})["error"], "Patient ID is required.");
    // An explicit episodeId that belongs to the fixture's patient, not to p, is not found for p.
    EXPECT_EQ(call("getEpisodeBillingPreviewAction", {{"patientId", p}, {"episodeId", episode}})["error"],
              "No active patient-care episode found.")
        << "another patient's episode";
}

TEST_F(EpisodeBilling, AccruesEachSourceOnceUnderAStableReference) {
    const std::string doctor = text(
        "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, opd_fee) "
        "VALUES ($1, 'Dr. Farhana Islam', 'Medicine', 'A-1', 700) RETURNING id",
        db::Params(org));
    // The OPD visit opens while the fee is 700, and the fee is raised to 900 only afterwards.
    const std::string opd = visit("OPD", doctor);
    text("UPDATE doctors SET opd_fee = 900 WHERE id = $1 RETURNING id", db::Params(doctor));
    const std::string ipd = visit();
    // The stay runs from Jan 1 10:00 to Jan 3 09:00 (+06), 47 hours, which is billed as 2 days at
    // 1000 under a reference ending in the start date 2026-01-01.
    const std::string held = stay(ipd, "'2026-01-01 10:00+06'", "'2026-01-03 09:00+06'");
    const std::string test = text("INSERT INTO diagnostic_tests (organization_id, test_code, test_name, price) "
                                  "VALUES ($1, 'CBC', 'Complete Blood Count', 450) RETURNING id",
                                  db::Params(org));
    const std::string order = text("INSERT INTO diagnostic_orders (organization_id, order_number, patient_id, episode_id) "
                                   "VALUES ($1, 'LAB-1', $2, $3) RETURNING id",
                                   db::Params(org, patient, episode));
    const std::string item = text("INSERT INTO diagnostic_order_items (organization_id, order_id, line_number, test_id, "
                                  " price) VALUES ($1, $2, 1, $3, 450) RETURNING id",
                                  db::Params(org, order, test));
    const std::string extra = charge("Nursing Care", 300, 2);

    const Json o = overview();
    EXPECT_EQ(references(o), (std::set<std::string>{"VISIT:" + opd, "BED:" + held + ":2026-01-01", "LAB:" + item,
                                                    "CHARGE:" + extra}));
    // 700 + 2000 + 450 + 2×300 = 3750, the grandTotal expected after settling.
    EXPECT_EQ(o["total"], 700 + 2 * 1000 + 450 + 600.0) << "the OPD fee as it was when the visit opened";
    EXPECT_EQ(o["encounters"].size(), 2u);
    EXPECT_EQ(o["resources"][0]["daily_charge"], 1000.0);
    // Of the two encounters, the OPD visit, which was created first, is reported as primary.
    EXPECT_EQ(o["primaryVisitId"], opd);

    const Json settled = settle();
    ASSERT_EQ(settled["success"], true) << settled;
    EXPECT_EQ(settled["data"]["grandTotal"], 3750.0);
    // Settling consumes every unbilled line, and exactly one settlement invoice is recorded for
    // the episode.
    EXPECT_TRUE(overview()["lines"].empty());
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE episode_id = $1 AND is_episode_settlement", db::Params(episode)), 1);
    expect_books_agree();

    // Voiding the settlement gives its lines back.
    ok("voidInvoiceAction", {{"invoiceId", settled["data"]["invoiceId"]}, {"reason", "Wrong patient episode"}});
    const Json again = overview();
    // All four sources come back as unbilled lines after the void.
    EXPECT_EQ(again["lines"].size(), 4u);
    EXPECT_EQ(again["episodeInvoiced"], 0.0) << "a void invoice counts in no total";
    EXPECT_EQ(again["invoiceHistory"][0]["status"], "VOID");
}

TEST_F(EpisodeBilling, DiscountsCommissionAndTheAdmissionDiscountGrantedOnce) {
    const std::string agent = text("INSERT INTO referral_agents (organization_id, agent_code, full_name, phone, "
                                   " commission_rate_percent) VALUES ($1, 'REF-77001', 'Dr. Referrer', '01700000000', 10) "
                                   "RETURNING id",
                                   db::Params(org));
    // A 500 admission discount and a referral agent earning 10% are set on the episode before any
    // settlement.
    text("UPDATE patient_care_episodes SET admission_discount_amount = 500, admission_discount_reason = 'Staff family', "
         " referral_agent_id = $1 WHERE id = $2 RETURNING id",
         db::Params(agent, episode));
    charge("Surgery package", 10000);
    const Json before = overview();
    EXPECT_EQ(before["admissionDiscountAmount"], 500.0);
    EXPECT_EQ(before["referralAgentId"], agent);

    // The error prints both amounts to two decimals: one cent over the 10000 billable total is
    // refused.
    EXPECT_EQ(settle({{"discountAmount", 10000.01}})["error"],
              "The discount (10000.01) cannot exceed the billable total (10000.00).");
    // 10000 − 700 leaves 9300, so an initial payment of 9300.01 exceeds what is owed.
    EXPECT_EQ(settle({{"discountAmount", 700}, {"initialPaymentAmount", 9300.01}})["success"], false);
    EXPECT_EQ(settle({{"paymentMethod", "SSLCOMMERZ"}})["error"],
              "Unknown payment method for an episode settlement: SSLCOMMERZ");

    const Json settled = settle({{"discountAmount", 700}, {"discountReason", "Director waiver"}});
    ASSERT_EQ(settled["success"], true) << settled;
    EXPECT_EQ(settled["data"]["grandTotal"], 9300.0);
    EXPECT_EQ(settled["data"]["status"], "UNPAID");
    // The commission is 10% of the 9300 grand total, which is 930.00.
    EXPECT_EQ(text("SELECT commission_amount::text FROM referral_commissions WHERE invoice_id = $1",
                   db::Params(settled["data"]["invoiceId"].get<std::string>())),
              "930.00");
    expect_books_agree();

    charge("Dressing", 350);
    // After one settlement, a new charge shows no admission discount, so it is granted only once.
    EXPECT_EQ(overview()["admissionDiscountAmount"], 0.0) << "the admission discount was spent";
}

TEST_F(EpisodeBilling, WaiversTakeTheServersAmountOnceAndRestore) {
    const std::string id = charge("Oxygen Supply", 1200);
    const std::string reference = "CHARGE:" + id;
    // waivedAmount is sent as 1, but the stored waiver below is the charge's full 1200, the
    // server's own amount.
    const Json args = {{"patientId", patient}, {"episodeId", episode}, {"referenceId", reference},
                       {"itemName", "Oxygen"}, {"waivedAmount", 1}, {"waiverReason", "Medical superintendent"}};
    Json short_reason = args;
    // Padding is trimmed before the length check, so " ab " counts as two characters.
    short_reason["waiverReason"] = " ab ";
    EXPECT_EQ(call("waiveEpisodeServiceAction", short_reason)["error"],
              "A waiver reason of at least 3 characters is required.");
    const std::string waiver = ok("waiveEpisodeServiceAction", args)["waiverId"];
    EXPECT_EQ(text("SELECT waived_amount::text FROM episode_service_waivers WHERE id = $1", db::Params(waiver)),
              "1200.00");
    EXPECT_EQ(call("waiveEpisodeServiceAction", args)["success"], false) << "waived twice";
    Json made_up = args;
    made_up["referenceId"] = "LAB:00000000-0000-4000-8000-000000000001";
    // A reference that names no unbilled source of this episode cannot be waived.
    EXPECT_EQ(call("waiveEpisodeServiceAction", made_up)["success"], false);
    EXPECT_EQ(call("editEpisodeServiceChargeAction", {{"chargeId", id}, {"itemName", "O2"}, {"quantity", 1},
                                                     {"unitPrice", 10}})["error"],
              "This service charge is waived. Restore it to the bill before changing it.");

    const Json o = overview();
    EXPECT_TRUE(o["lines"].empty());
    ASSERT_EQ(o["waived_items"].size(), 1u);
    EXPECT_EQ(o["waived_items"][0]["waived_amount"], 1200.0);
    // With its only line waived, the episode has nothing to settle.
    EXPECT_EQ(settle()["error"], "No billable services remaining. Please restore an excluded item or add a service charge.");
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'episode_service_waivers' AND action = 'CREATE'"), 1);

    ok("restoreEpisodeServiceWaiverAction", {{"waiverId", waiver}, {"restorationReason", "Charge stands"}});
    // Restoring again is refused, and the charge returns to the unbilled lines under its original
    // reference.
    EXPECT_EQ(call("restoreEpisodeServiceWaiverAction", {{"waiverId", waiver}})["error"],
              "This waiver has already been restored.");
    EXPECT_EQ(references(overview()), std::set<std::string>{reference});
}

TEST_F(EpisodeBilling, ChargesAreCheckedAndFrozenOnceBilled) {
    const struct {
        Json args;
        const char* error;
    } refusals[] = {
        {{{"itemName", "  "}, {"quantity", 1}, {"unitPrice", 10}}, "Service or item name is required."},
        {{{"itemName", "ECG"}, {"quantity", 0}, {"unitPrice", 10}}, "Quantity must be greater than zero."},
        {{{"itemName", "ECG"}, {"quantity", 1}, {"unitPrice", -1}}, "Unit price cannot be negative."},
    };
    for (const auto& r : refusals) {
        Json a = r.args;
        // Each refused case gets the episode and patient merged in, so only the field under test
        // is invalid.
        a.update({{"episodeId", episode}, {"patientId", patient}});
        EXPECT_EQ(call("addEpisodeServiceChargeAction", a)["error"], r.error) << a;
    }
    const std::string id = charge("ECG 12-Lead", 400);
    // The edit doubles the quantity, so the preview total becomes 2 × 400 = 800.
    ok("editEpisodeServiceChargeAction", {{"chargeId", id}, {"itemName", "12-Lead ECG"}, {"quantity", 2}, {"unitPrice", 400}});
    EXPECT_EQ(overview()["total"], 800.0);
    const Json settled = settle();
    ASSERT_EQ(settled["success"], true) << settled;
    const std::string number = settled["data"]["invoiceNumber"];
    // Once billed, the charge cannot be deleted or edited, and the error names the invoice number.
    const std::string frozen = "This service charge is already billed on invoice " + number + " and can no longer be changed.";
    EXPECT_EQ(call("deleteEpisodeServiceChargeAction", {{"chargeId", id}})["error"], frozen);
    EXPECT_EQ(call("editEpisodeServiceChargeAction", {{"chargeId", id}, {"itemName", "X"}, {"quantity", 1}, {"unitPrice", 1}})["error"],
              frozen);
    // After one add, one edit and five refused calls, only two charge audit rows exist.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'episode_service_charges'"), 2);
}

TEST_F(EpisodeBilling, DischargeWaitsForEverythingBilledAndPaidThenFreesTheBed) {
    // The stay has no end, so its bed stays OCCUPIED until discharge.
    const std::string assignment = stay(visit(), "now() - interval '3 days'");
    const std::string extra = charge("Nebulization Therapy", 250);
    EXPECT_EQ(discharge("  ")["error"], "Final diagnosis is required before discharge.");
    // The fixture's desk token lacks discharge permission even with a valid diagnosis.
    EXPECT_EQ(discharge("Pneumonia", desk)["error"], "403 Forbidden: Discharge permission required.");
    const std::string unbilled = "New unbilled charges were detected. Prepare the final settlement again before discharge.";
    // Before any settlement, the open stay and the charge are still unbilled, which blocks
    // discharge.
    EXPECT_EQ(discharge()["error"], unbilled);

    // An excluded line stays unbilled.
    const Json settled = settle({{"excludedReferenceIds", Json::array({"CHARGE:" + extra})}});
    ASSERT_EQ(settled["success"], true) << settled;
    EXPECT_EQ(discharge()["error"], unbilled);
    // The second settlement bills the charge excluded from the first, leaving only the unpaid
    // balance in the way.
    ASSERT_EQ(settle()["success"], true);
    EXPECT_EQ(discharge()["error"], "Episode has an outstanding balance. Collect payment before discharge.");

    const Json history = overview()["invoiceHistory"];  // held: a temporary's member would dangle in the loop
    // Every invoice, from both settlements, is paid its full due amount.
    for (const Json& inv : history)
        ok("collectPaymentAction", {{"invoiceId", inv["id"]}, {"amount", inv["due_amount"]}, {"paymentMethod", "CASH"}});
    // The nurse token is allowed to complete the discharge, here as LAMA.
    const Json done = call("completeEpisodeDischargeAction", {{"patientId", patient}, {"episodeId", episode},
                                                             {"dischargeType", "LAMA"}, {"finalDiagnosis", "Pneumonia"}},
                           svc->staff_token("nurse"));
    ASSERT_EQ(done["success"], true) << done;
    EXPECT_EQ(text("SELECT status FROM patient_care_episodes WHERE id = $1", db::Params(episode)), "CLOSED");
    // Discharge closes the open stay and frees the bed recorded by stay.
    EXPECT_EQ(text("SELECT status FROM bed_assignments WHERE id = $1", db::Params(assignment)), "VACATED");
    EXPECT_EQ(text("SELECT status FROM beds WHERE id = $1", db::Params(bed)), "VACANT");
    // A closed episode refuses new charges and a second discharge.
    EXPECT_EQ(call("addEpisodeServiceChargeAction", {{"episodeId", episode}, {"patientId", patient}, {"itemName", "X"},
                                                    {"quantity", 1}, {"unitPrice", 1}})["error"],
              "Episode is already closed.");
    EXPECT_EQ(discharge()["error"], "Episode is already closed.");
    expect_books_agree();
}

TEST_F(EpisodeBilling, AFullConcessionSettlesAsAZeroInvoiceAndAllowsDischarge) {
    charge("Doctor Consultation / Follow-up", 800);
    const Json settled = settle({{"discountAmount", 800}, {"discountReason", "Director waiver"}});
    ASSERT_EQ(settled["success"], true) << settled;
    // An 800 discount on an 800 charge yields a zero invoice that is already PAID, so discharge
    // needs no payment.
    EXPECT_EQ(settled["data"]["grandTotal"], 0.0);
    EXPECT_EQ(settled["data"]["status"], "PAID");
    EXPECT_EQ(discharge()["success"], true);
    expect_books_agree();
}

TEST_F(EpisodeBilling, TheCounterBillsOnlyThePatientsUnbilledReferences) {
    const std::string id = charge("Ambulance", 2500);
    // The typed line carries the episode charge's reference, and its own price is replaced by the
    // server's 2500.
    Json line = item("AMBULANCE", "Ambulance (typed)", 1, 1);
    line["referenceId"] = "CHARGE:" + id;

    // Another patient cannot bill this episode's charge.
    const std::string other = add_patient("Md. Karim");
    // Sent for a different patient, the reference is not among that patient's unbilled services.
    Json theirs = invoice_args({line});
    theirs["patientId"] = other;
    EXPECT_EQ(call("createInvoiceAction", theirs)["error"],
              "\"Ambulance (typed)\" is not an unbilled service of this patient's care episode. Reload the patient's "
              "unbilled services.");

    const Json issued = ok("createInvoiceAction", invoice_args({line}));
    EXPECT_EQ(issued["grand_total"], 2500.0) << "the server's price, not the page's";
    // The counter invoice is linked to the episode that owns the charge.
    EXPECT_EQ(text("SELECT episode_id::text FROM invoices WHERE id = $1", db::Params(issued["invoice_id"].get<std::string>())),
              episode);
    // Reusing the reference on a second counter invoice is refused as already billed.
    EXPECT_NE(call("createInvoiceAction", invoice_args({line}))["error"].get<std::string>().find(
                  "is already billed on invoice"),
              std::string::npos);
    EXPECT_TRUE(overview()["lines"].empty());
}

TEST_F(EpisodeBilling, SimultaneousSettlementsAndWaiversLandOnce) {
    const std::string id = charge("Oxygen Supply", 1200);
    std::atomic<int> settled = 0;
    std::mutex m;
    std::set<std::string> errors;
    // Ten settlements race. The mutex guards the error set, and all but one must fail with the
    // same "nothing left" error rather than with any other failure.
    concurrently(10, [&](int) {
        const Json r = settle();
        std::lock_guard lock(m);
        if (r["success"] == true) ++settled;
        else errors.insert(r["error"].get<std::string>());
    });
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(errors, std::set<std::string>{
                          "No billable services remaining. Please restore an excluded item or add a service charge."});

    charge("Nursing Care", 500);
    std::set<std::string> ids;
    concurrently(3, [&](int) {
        // Three calls share one requestId and must all return the same invoice.
        const Json r = settle({{"requestId", "7d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6"}});
        std::lock_guard lock(m);
        ASSERT_EQ(r["success"], true) << r;
        ids.insert(r["data"]["invoiceId"].get<std::string>());
    });
    EXPECT_EQ(ids.size(), 1u) << "a retried settlement gets the first invoice";
    // Two invoices in all: the first race's settlement and the one shared by the retried requests.
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE episode_id = $1", db::Params(episode)), 2);

    const std::string waived = "CHARGE:" + charge("Dressing", 350);
    std::atomic<int> waivers = 0;
    // Two waivers of the same reference race, and only one may succeed.
    concurrently(2, [&](int) {
        if (call("waiveEpisodeServiceAction", {{"patientId", patient}, {"episodeId", episode}, {"referenceId", waived},
                                               {"waiverReason", "Goodwill"}})["success"] == true)
            ++waivers;
    });
    EXPECT_EQ(waivers, 1);

    // A counter invoice racing a settlement bills the reference once.
    const std::string raced = "CHARGE:" + charge("Cannulation", 200);
    Json line = item("MISC", "IV Cannulation", 200);
    line["referenceId"] = raced;
    // One thread settles while the other issues a counter invoice for the same reference. The
    // replies are ignored, and only the count of unvoided billed items for that reference is
    // checked.
    concurrently(2, [&](int i) {
        if (i == 0) settle();
        else call("createInvoiceAction", invoice_args({line}));
    });
    EXPECT_EQ(count("SELECT count(*) FROM invoice_items WHERE reference_id = $1 AND NOT invoice_voided",
                    db::Params(raced)),
              1);
    expect_books_agree();
}

}  // namespace
}  // namespace vhms::test
