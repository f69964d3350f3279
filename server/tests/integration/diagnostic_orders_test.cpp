/*
 * Drives the diagnostic-order actions end to end against the database: creating orders, listing
 * and searching the worklist, collecting samples under barcodes and delivering reports. Each test
 * builds patients, doctors, episodes or visits with direct SQL or fixture calls, runs an action,
 * then checks both the JSON reply and the rows left in orders, items, sample collections, counters
 * and the audit log. Expected order numbers and generated barcodes come from the diagnostics
 * module's own formatting functions at the current time, so the expectations follow the month and
 * day the test runs in. The thread-based tests check only that concurrent requests get distinct
 * numbers or barcodes, or that retried requests collapse to one order.
 */
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "integration/lab_support.hpp"
#include "modules/diagnostics/order_numbers.hpp"

namespace vhms::test {
namespace {

// Evaluated once at static initialisation; every test below uses it as the hospital organisation
// for direct inserts and catalogue lookups.
const std::string kHospital = hospital_organization_id();

// Builds the order number expected for the n-th order of the current scope: "LAB-", the module's
// scope for now, "-", then n zero-padded to five digits, so n = 1 gives "...-00001" and n = 20
// gives "...-00020".
std::string this_month_number(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return "LAB-" + diagnostics::order_number_scope(std::chrono::system_clock::now()) + "-" + buf;
}

// Adds two read-only queries to the lab fixture that these order tests need.
class DiagnosticOrders : public LabFixture {
protected:
    // Sums the rows that order creation and collection can write across four tables, counting only
    // audit rows about diagnostic orders; the refusal test expects 0, so these tables must hold
    // nothing before the test's own calls.
    long written() const {
        return count("SELECT (SELECT count(*) FROM diagnostic_orders) + (SELECT count(*) FROM diagnostic_order_items) + "
                     "(SELECT count(*) FROM sample_collections) + (SELECT count(*) FROM audit_logs "
                     " WHERE entity_type = 'diagnostic_order')");
    }
    // Lists an order's samples as "barcode/specimen" joined by commas in item line order, for
    // example "SMP-X1/Serum,SMP-X1/Serum"; coalesce turns the NULL that string_agg gives over no
    // rows into an empty string.
    std::string samples_of(const std::string& order_id) const {
        return scalar("SELECT coalesce(string_agg(barcode || '/' || specimen_type, ',' ORDER BY i.line_number), '') "
                      "FROM sample_collections s JOIN diagnostic_order_items i ON i.id = s.order_item_id "
                      "WHERE s.order_id = $1",
                      db::Params(order_id));
    }
};

// One order lists the CBC test twice yet must come out with three items, catalogue prices, a
// first-of-month number, trimmed notes and the patient's existing episode.
TEST_F(DiagnosticOrders, AnOrderTakesTheCataloguePricesANumberOfTheMonthAndItsEpisode) {
    const std::string patient = add_patient("Rahima Khatun", kHospital, "FEMALE");
    const std::string doctor = add_doctor("Dr. Kamal Uddin");
    const std::string episode = scalar(
        "INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number) VALUES ($1, $2, 'EP-1') RETURNING id",
        db::Params(kHospital, patient));
    // The repeated CBC id and the padded notes are deliberate inputs for the de-duplication and
    // trimming checks below.
    const Json first = create_order({{"patientId", patient},
                                     {"testIds", Json::array({test_id("HEMA_CBC_ESR"), test_id("BIO_FBS"),
                                                              test_id("HEMA_CBC_ESR"), test_id("BIO_LIPID_PROFILE")})},
                                     {"referredByDoctorId", doctor},
                                     {"clinicalNotes", "  Fever with chills  "}});
    ASSERT_EQ(first["success"], true) << first;
    const std::string id = first["data"]["orderId"];
    // Sums the three distinct tests' catalogue prices; the duplicate CBC is counted once, so the
    // expected total holds only if the repeat was dropped. The text cast is parsed with stod
    // because scalar returns a string.
    const double catalogue = std::stod(scalar(
        "SELECT sum(price)::text FROM diagnostic_tests WHERE organization_id = $1 AND test_code IN "
        "('HEMA_CBC_ESR', 'BIO_FBS', 'BIO_LIPID_PROFILE')",
        db::Params(kHospital)));
    // The first order of this scope gets 00001, and the reply carries exactly the id, number and
    // total with no other fields.
    EXPECT_EQ(first["data"], (Json{{"orderId", id}, {"orderNumber", this_month_number(1)}, {"totalAmount", catalogue}}));
    // Each item shows its code, whether its stored price equals the catalogue price, and its
    // status, ordered by line number: the repeated CBC leaves one item at its first position.
    EXPECT_EQ(scalar("SELECT string_agg(t.test_code || '=' || (i.price = t.price)::text || ':' || i.status, ',' "
                     " ORDER BY i.line_number) FROM diagnostic_order_items i JOIN diagnostic_tests t ON t.id = i.test_id "
                     "WHERE i.order_id = $1",
                     db::Params(id)),
              "HEMA_CBC_ESR=true:PENDING,BIO_FBS=true:PENDING,BIO_LIPID_PROFILE=true:PENDING");
    // concat_ws skips NULLs, so this string also proves that the notes lost their surrounding
    // spaces and that the order took the episode inserted above without being given one.
    EXPECT_EQ(scalar("SELECT concat_ws('|', status, clinical_notes, referred_by_doctor_id, episode_id) "
                     "FROM diagnostic_orders WHERE id = $1",
                     db::Params(id)),
              "ORDERED|Fever with chills|" + doctor + "|" + episode);
    // Exactly one audit entry, a CREATE with no old state, and a testCount of 3 rather than the 4
    // ids sent.
    EXPECT_EQ(audit_of("diagnostic_order", id),
              (Json::array({{{"module", "LAB"}, {"action", "CREATE"}, {"old", nullptr},
                             {"new", {{"orderNumber", this_month_number(1)}, {"patientId", patient}, {"testCount", 3},
                                      {"totalAmount", catalogue}}}}})));

    // A visit's own episode wins over the newest open one.
    const std::string visit_episode = scalar(
        "INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number, status) "
        "VALUES ($1, $2, 'EP-2', 'CLOSED') RETURNING id",
        db::Params(kHospital, patient));
    // The visit points at the closed EP-2 episode, which is not the newest open one.
    const std::string visit = scalar(
        "INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, visit_type) "
        "VALUES ($1, $2, $3, 'V-1', 'OPD') RETURNING id",
        db::Params(kHospital, patient, visit_episode));
    // Ordering against the visit also checks the counter continues: the second order of the scope
    // gets 00002.
    const Json second = create_order({{"patientId", patient}, {"testIds", test_ids({"BIO_RBS"})}, {"visitId", visit}});
    ASSERT_EQ(second["success"], true) << second;
    EXPECT_EQ(second["data"]["orderNumber"], this_month_number(2));
    // The order records the visit and takes the visit's closed episode rather than the open EP-1.
    EXPECT_EQ(scalar("SELECT concat_ws('|', visit_id, episode_id) FROM diagnostic_orders WHERE id = $1",
                     db::Params(second["data"]["orderId"].get<std::string>())),
              visit + "|" + visit_episode);
}

// Every refusal must leave no rows, no audit and no counter, so the next accepted order still gets
// 00001.
TEST_F(DiagnosticOrders, RefusedOrdersWriteNothingAndUseNoNumber) {
    const std::string patient = add_patient("Abul Hasan");
    token_in(kOtherOrg, "receptionist");
    const std::string foreign_patient = add_patient("Other Patient", kOtherOrg);
    const std::string foreign_doctor = add_doctor("Dr. Elsewhere", kOtherOrg);
    const std::string other_patient = add_patient("Someone Else");
    // A visit in the right hospital that belongs to a different patient, for the visit-ownership
    // check.
    const std::string others_visit = scalar(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) VALUES ($1, $2, 'V-9', 'OPD') "
        "RETURNING id",
        db::Params(kHospital, other_patient));
    // Soft-deleted through is_deleted, so the patient exists in the table but must be treated as
    // not found.
    const std::string deleted = add_patient("Deleted Patient");
    exec("UPDATE patients SET is_deleted = true WHERE id = $1", db::Params(deleted));
    // A real catalogue test switched off, later sent alongside an active one.
    const std::string inactive = test_id("HEMA_ESR");
    exec("UPDATE diagnostic_tests SET is_active = false WHERE id = $1", db::Params(inactive));

    const Json cbc = test_ids({"HEMA_CBC_ESR"});
    const std::string unavailable =
        "One or more selected tests are not available for ordering. Reload the test list and try again.";
    // Each case pairs the arguments with the exact error text: missing patient, empty test list,
    // patients from another organisation or soft-deleted, a foreign referring doctor, another
    // patient's visit, and three kinds of unorderable test.
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {{{"testIds", cbc}}, "Patient ID and at least one test are required."},
        {{{"patientId", patient}, {"testIds", Json::array()}}, "Patient ID and at least one test are required."},
        {{{"patientId", foreign_patient}, {"testIds", cbc}}, "Patient not found in this hospital organization."},
        {{{"patientId", deleted}, {"testIds", cbc}}, "Patient not found in this hospital organization."},
        {{{"patientId", patient}, {"testIds", cbc}, {"referredByDoctorId", foreign_doctor}},
         "Referring doctor not found in this hospital organization."},
        {{{"patientId", patient}, {"testIds", cbc}, {"visitId", others_visit}}, "Visit not found for this patient."},
        {{{"patientId", patient}, {"testIds", Json::array({test_id("HEMA_CBC_ESR", kOtherOrg)})}}, unavailable},
        {{{"patientId", patient}, {"testIds", Json::array({cbc[0], inactive})}}, unavailable},
        {{{"patientId", patient}, {"testIds", Json::array({"test-off-001"})}}, unavailable},
    };
    // EXPECT rather than ASSERT, so every case is reported even after one fails; the streamed args
    // name the failing case.
    for (const auto& c : cases) {
        const Json r = create_order(c.args);
        EXPECT_EQ(r["success"], false) << c.args;
        EXPECT_EQ(r["error"], c.error) << c.args;
    }
    // Zero across all four tables means no refusal wrote even an audit row.
    EXPECT_EQ(written(), 0);
    // No lab_order counter row exists, so no refusal reserved a number in the series.
    EXPECT_EQ(count("SELECT count(*) FROM business_counters WHERE series = 'lab_order'"), 0);
    // The first accepted order after nine refusals still gets 00001, leaving no gap.
    EXPECT_EQ(create_order({{"patientId", patient}, {"testIds", cbc}})["data"]["orderNumber"], this_month_number(1));
}

// Twenty simultaneous orders must get twenty different numbers, and four simultaneous copies of
// one request id must yield a single order.
TEST_F(DiagnosticOrders, ConcurrentDesksGetDistinctNumbersAndARetriedRequestItsFirstOrder) {
    const std::string patient = add_patient("Crowded Morning");
    const Json tests = test_ids({"BIO_RBS"});
    // Sized up front and never resized, so each thread's reference to its own element stays valid
    // while the threads write.
    std::vector<Json> results(20);
    std::vector<std::thread> desks;
    for (auto& r : results) desks.emplace_back([&] { r = create_order({{"patientId", patient}, {"testIds", tests}}); });
    for (auto& t : desks) t.join();
    std::set<std::string> numbers;
    for (const auto& r : results) {
        ASSERT_EQ(r["success"], true) << r;
        numbers.insert(r["data"]["orderNumber"].get<std::string>());
    }
    // Twenty distinct numbers that include both 00001 and 00020.
    EXPECT_EQ(numbers.size(), 20u);
    EXPECT_TRUE(numbers.contains(this_month_number(1)) && numbers.contains(this_month_number(20)));

    // Every copy shares this requestId; the value only needs to be the same across the calls.
    const Json args = {{"patientId", patient}, {"testIds", tests}, {"requestId", "5b7e4c1a-9d2f-4e83-a6b0-1c2d3e4f5a6b"}};
    std::vector<Json> copies(4);
    std::vector<std::thread> retries;
    for (auto& r : copies) retries.emplace_back([&] { r = create_order(args); });
    for (auto& t : retries) t.join();
    // Every retry returns the data of the same order, whichever thread created it.
    for (const auto& r : copies) EXPECT_EQ(r["data"], copies[0]["data"]) << r;
    // 20 from the first batch plus one for all four retries.
    EXPECT_EQ(count("SELECT count(*) FROM diagnostic_orders"), 21);
    // The same request id sent for a different patient is refused rather than returning the
    // earlier order.
    EXPECT_EQ(create_order({{"patientId", add_patient("Another")}, {"testIds", tests}, {"requestId", args["requestId"]}})["error"],
              "This request was already used for another order.");
}

// The worklist is scoped to the caller's organisation, ordered newest first, keeps the prices
// charged and proposes parameters for tests that have them.
TEST_F(DiagnosticOrders, TheWorklistShowsTheOrganisationsOrdersNewestFirstWithProposedParameters) {
    const std::string patient = add_patient("Nasima Akter", kHospital, "FEMALE");
    // Birth date is thirty years and two days before today's local date, so the birthday has just
    // passed and the age must be exactly 30.
    exec("UPDATE patients SET dob = (now() AT TIME ZONE 'Asia/Dhaka')::date - interval '30 years 2 days' WHERE id = $1",
         db::Params(patient));
    // Created first and so listed second; the other patient's order is the newest.
    const std::string first = order_for(patient, {"HEMA_CBC_ESR", "BIO_PPBS"});
    const std::string second = order_for(add_patient("Jamal Mia"), {"BIO_FBS"});
    // A later fee change leaves what the order charged.
    exec("UPDATE diagnostic_tests SET price = price + 500 WHERE organization_id = $1 AND test_code = 'HEMA_CBC_ESR'",
         db::Params(kHospital));
    // An order placed under another organisation's token must not appear in this organisation's
    // list.
    const std::string other = token_in(kOtherOrg, "hospital_administrator");
    ASSERT_EQ(call("createDiagnosticOrderAction",
                   {{"patientId", add_patient("Foreign", kOtherOrg)}, {"testIds", Json::array({test_id("BIO_FBS", kOtherOrg)})}},
                   other)["success"],
              true);

    // Only the two hospital orders come back; the foreign one is excluded.
    const Json list = orders();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], second);
    const Json& view = list[1];
    EXPECT_EQ(view["id"], first);
    // Empty, not absent, while no sample has been collected.
    EXPECT_EQ(view["barcode"], "");
    EXPECT_EQ(view["patient"]["full_name"], "Nasima Akter");
    EXPECT_EQ(view["patient"]["age"], 30);
    // With no referring or verifying doctor the keys are left out of the view rather than set to
    // null.
    EXPECT_FALSE(view.contains("doctor"));
    EXPECT_FALSE(view.contains("verified_by_doctor"));
    ASSERT_EQ(view["tests"].size(), 2u);
    const Json& cbc = view["tests"][0];
    const std::string cbc_test = test_id("HEMA_CBC_ESR");
    // Before any result is saved the CBC offers six proposed parameters whose ids follow
    // "param-<test id>-<index>", running 0 to 5.
    ASSERT_EQ(cbc["parameters"].size(), 6u);
    EXPECT_EQ(cbc["parameters"][0]["id"], "param-" + cbc_test + "-0");
    EXPECT_EQ(cbc["parameters"][5]["id"], "param-" + cbc_test + "-5");
    EXPECT_EQ(view["tests"][1]["test_code"], "BIO_PPBS");
    // A test with no proposed panel gives an empty array, not a missing key.
    EXPECT_EQ(view["tests"][1]["parameters"], Json::array());
    // The order total equals the sum of the item prices shown.
    EXPECT_EQ(view["total_amount"], cbc["price"].get<double>() + view["tests"][1]["price"].get<double>());
    // The item still shows the price before the 500 increase made above, so the view reads the
    // charged price and not the catalogue.
    EXPECT_EQ(cbc["price"].get<double>() + 500,
              std::stod(scalar("SELECT price::text FROM diagnostic_tests WHERE id = $1", db::Params(cbc_test))));

    // Filters by patient, by status, by limit and by organisation each narrow the same list.
    EXPECT_EQ(orders({{"patientId", patient}}).size(), 1u);
    EXPECT_EQ(orders({{"status", "VERIFIED"}}).size(), 0u);
    EXPECT_EQ(orders({{"limit", 1}})[0]["id"], second);
    EXPECT_EQ(orders(Json::object(), other).size(), 1u);
    // The directory's Diagnostics tab reads the same views.
    const Json record = call("getPatient360Action", {{"patientId", patient}}, admin);
    ASSERT_EQ(record["data"]["diagnosticOrders"].size(), 1u) << record;
    EXPECT_EQ(record["data"]["diagnosticOrders"][0]["id"], first);
}

// The search is not limited to the newest rows: an order pushed far back is still found by number,
// barcode, name fragment or patient code.
TEST_F(DiagnosticOrders, ASearchFindsAnOrderBeyondTheNewestByNumberBarcodeOrPatient) {
    const std::string old_patient = add_patient("Sultana Razia");
    const std::string old = order_for(old_patient, {"BIO_FBS"});
    // The first tube is given a typed barcode; the second collection relabels the order with a
    // generated one.
    const Json collected = collect({{"orderId", old}, {"barcode", "TUBE-OLD-77"}});
    ASSERT_EQ(collected["success"], true) << collected;
    ASSERT_EQ(collect({{"orderId", old}})["success"], true);  // relabelled: the old tube still finds it
    // Moving creation 400 days back puts this order outside the newest three returned by a plain
    // limit of 3.
    exec("UPDATE diagnostic_orders SET created_at = now() - interval '400 days' WHERE id = $1", db::Params(old));
    const std::string newer = add_patient("Recent Patient");
    for (int i = 0; i < 3; ++i) order_for(newer, {"BIO_RBS"});

    ASSERT_EQ(orders({{"limit", 3}}).size(), 3u);
    const std::string number = scalar("SELECT order_number FROM diagnostic_orders WHERE id = $1", db::Params(old));
    const std::string code = scalar("SELECT patient_code FROM patients WHERE id = $1", db::Params(old_patient));
    // Lower-case partial text for barcode and name shows matching ignores case and accepts
    // fragments; each search must return only the old order.
    for (const std::string& text : {number, std::string("tube-old"), std::string("razia"), code}) {
        const Json found = orders({{"limit", 3}, {"query", text}});
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found[0]["id"], old) << text;
    }
    EXPECT_EQ(orders({{"query", "100%"}}).size(), 0u);  // wildcards are plain text
}

// One collection labels all items of an order under a single barcode with each test's specimen
// type, and a second collection replaces those labels.
TEST_F(DiagnosticOrders, CollectionLabelsEveryItemUnderOneBarcodeAndRelabelsOnAgain) {
    const std::string order = order_for(add_patient("Tahmina Begum"), {"HEMA_CBC_ESR", "CP_URINE_RME", "XRAY_CHEST_PA"});
    const Json r = collect({{"orderId", order}});
    ASSERT_EQ(r["success"], true) << r;
    const std::string barcode = r["data"]["barcode"];
    EXPECT_EQ(r["data"]["status"], "SAMPLE_COLLECTED");
    // A generated barcode is the first of today's series from the module's formatter.
    EXPECT_EQ(barcode, diagnostics::sample_barcode(std::chrono::system_clock::now(), 1));
    // Blood, Urine and None come from the three tests, all sharing the order's single barcode.
    EXPECT_EQ(samples_of(order), barcode + "/Blood," + barcode + "/Urine," + barcode + "/None");
    // status_of gives "order:item,item,..."; the order and every item move to SAMPLE_COLLECTED
    // together.
    EXPECT_EQ(status_of(order), "SAMPLE_COLLECTED:SAMPLE_COLLECTED,SAMPLE_COLLECTED,SAMPLE_COLLECTED");
    EXPECT_EQ(orders()[0]["barcode"], barcode);
    // The collector recorded is the profile whose full name is 'lab_technologist user'.
    EXPECT_EQ(scalar("SELECT collected_by::text FROM sample_collections WHERE order_id = $1 LIMIT 1", db::Params(order)),
              scalar("SELECT id::text FROM profiles WHERE full_name = 'lab_technologist user' LIMIT 1"));

    // A typed barcode is trimmed and a given specimen type overrides every item's own.
    const Json again = collect({{"orderId", order}, {"barcode", "  SMP-X1  "}, {"specimenType", "Serum"}});
    ASSERT_EQ(again["success"], true) << again;
    EXPECT_EQ(again["data"]["barcode"], "SMP-X1");
    // Three labels, not six: the second collection replaced the first instead of adding to it.
    EXPECT_EQ(samples_of(order), "SMP-X1/Serum,SMP-X1/Serum,SMP-X1/Serum");
    const Json audit = audit_of("diagnostic_order", order);
    // CREATE plus one audit entry for each collection, each naming the barcode it applied.
    ASSERT_EQ(audit.size(), 3u);
    EXPECT_EQ(audit[1]["new"], (Json{{"action", "SAMPLE_COLLECTED"}, {"barcode", barcode}}));
    EXPECT_EQ(audit[2]["new"], (Json{{"action", "SAMPLE_COLLECTED"}, {"barcode", "SMP-X1"}}));
}

// A barcode stays bound to the order it was first given, relabels included, and collecting after
// results have started records the sample without touching the order status.
TEST_F(DiagnosticOrders, ABarcodeNeverPassesToAnotherOrderAndLaterStatesAreKept) {
    const std::string patient = add_patient("Rokeya Sultana");
    const std::string first = order_for(patient, {"BIO_FBS"});
    const std::string second = order_for(patient, {"BIO_RBS", "HEMA_CBC_ESR"});
    ASSERT_EQ(collect({{"orderId", first}, {"barcode", "TUBE-100"}})["success"], true);
    ASSERT_EQ(collect({{"orderId", second}, {"barcode", "TUBE-200"}})["success"], true);
    const std::string number = scalar("SELECT order_number FROM diagnostic_orders WHERE id = $1", db::Params(first));
    // Baseline for counting audit rows written by the steps below.
    const long audits = count("SELECT count(*) FROM audit_logs");

    // The first order's tube, even a relabelled one, stays the first order's.
    ASSERT_EQ(collect({{"orderId", first}, {"barcode", "TUBE-101"}})["success"], true);
    // TUBE-100 was replaced on the first order by TUBE-101 yet still belongs to it, so the second
    // order is refused with the first order's number in the message.
    const Json taken = collect({{"orderId", second}, {"barcode", "TUBE-100"}});
    EXPECT_EQ(taken["error"], "Sample barcode TUBE-100 is already assigned to order " + number + ".");
    EXPECT_EQ(samples_of(second), "TUBE-200/Blood,TUBE-200/Blood");
    // One new audit row, from the TUBE-101 relabel; the refused collection wrote none.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs"), audits + 1);
    // Its own old tube is still its own.
    EXPECT_EQ(collect({{"orderId", first}, {"barcode", "TUBE-100"}})["success"], true);

    // A typed number the day's series later reaches is passed over, not shared.
    const std::string next = diagnostics::sample_barcode(std::chrono::system_clock::now(), 1);
    ASSERT_EQ(collect({{"orderId", first}, {"barcode", next}})["success"], true);
    // Generation skips the value already taken by hand and hands out the second one.
    const Json generated = collect({{"orderId", second}});
    EXPECT_EQ(generated["data"]["barcode"], diagnostics::sample_barcode(std::chrono::system_clock::now(), 2));

    // Results already under way: the sample is recorded, the report's state stays.
    for (const char* later : {"PROCESSING", "VERIFIED", "DELIVERED"}) {
        exec("UPDATE diagnostic_orders SET status = $2 WHERE id = $1", db::Params(second, later));
        const Json r = collect({{"orderId", second}, {"barcode", std::string("TUBE-") + later}});
        ASSERT_EQ(r["success"], true) << r;
        EXPECT_EQ(r["data"]["status"], later);
        EXPECT_EQ(scalar("SELECT status FROM diagnostic_orders WHERE id = $1", db::Params(second)), later);
    }

    // An order inserted directly for another organisation, so collection and delivery must treat
    // it as not found.
    token_in(kOtherOrg, "receptionist");
    const std::string foreign = scalar(
        "INSERT INTO diagnostic_orders (organization_id, order_number, patient_id) VALUES ($1, 'LAB-X-1', $2) RETURNING id",
        db::Params(kOtherOrg, add_patient("Foreign", kOtherOrg)));
    EXPECT_EQ(collect({{"orderId", foreign}})["error"], "Diagnostic order not found.");
    EXPECT_EQ(deliver(foreign)["error"], "Diagnostic order not found.");
    // The refused collection reserved no barcode for the foreign order.
    EXPECT_EQ(count("SELECT count(*) FROM sample_barcodes WHERE order_id = $1", db::Params(foreign)), 0);
}

// Ten collections running at once on ten orders must each get a different generated barcode.
TEST_F(DiagnosticOrders, ConcurrentCollectionsGetDistinctBarcodes) {
    const std::string patient = add_patient("Busy Desk");
    std::vector<std::string> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(order_for(patient, {"BIO_RBS"}));
    std::vector<Json> results(ids.size());
    std::vector<std::thread> desks;
    for (std::size_t i = 0; i < ids.size(); ++i)
        desks.emplace_back([&, i] { results[i] = collect({{"orderId", ids[i]}}); });
    for (auto& t : desks) t.join();
    std::set<std::string> barcodes;
    for (const auto& r : results) {
        ASSERT_EQ(r["success"], true) << r;
        barcodes.insert(r["data"]["barcode"].get<std::string>());
    }
    EXPECT_EQ(barcodes.size(), 10u);
}

// Delivery needs a VERIFIED order, moves the order and its items to DELIVERED, and cannot be
// repeated.
TEST_F(DiagnosticOrders, OnlyAVerifiedReportIsDeliveredAndOnlyOnce) {
    const std::string order = order_for(add_patient("Delivery Patient"), {"BIO_FBS", "BIO_RBS"});
    ASSERT_EQ(collect({{"orderId", order}})["success"], true);
    // A collected but unverified order is refused, and neither the order nor its items change.
    EXPECT_EQ(deliver(order)["error"], "Only a verified report can be delivered.");
    EXPECT_EQ(status_of(order), "SAMPLE_COLLECTED:SAMPLE_COLLECTED,SAMPLE_COLLECTED");

    // Verification is forced by SQL so this test depends only on delivery.
    exec("UPDATE diagnostic_orders SET status = 'VERIFIED' WHERE id = $1", db::Params(order));
    const Json r = deliver(order);
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(status_of(order), "DELIVERED:DELIVERED,DELIVERED");
    // Delivery is audited as an UPDATE whose new state names REPORT_DELIVERED and carries a string
    // timestamp.
    const Json audit = audit_of("diagnostic_order", order).back();
    EXPECT_EQ(audit["action"], "UPDATE");
    EXPECT_EQ(audit["new"]["action"], "REPORT_DELIVERED");
    EXPECT_TRUE(audit["new"]["deliveredAt"].is_string());
    EXPECT_EQ(deliver(order)["error"], "Report has already been delivered.");
    // A malformed id gets the same not-found error as a missing one.
    EXPECT_EQ(deliver("not-an-id")["error"], "Diagnostic order not found.");
}

// Each order step checks its own permission key; the desk token lacks all four, and collecting and
// delivering share lab.sample_collect.
TEST_F(DiagnosticOrders, EachStepNeedsItsLaboratoryKey) {
    const std::string patient = add_patient("Guarded Patient");
    const std::string order = order_for(patient, {"BIO_FBS"});
    const struct {
        const char* action;
        Json args;
        const char* key;
    } steps[] = {
        {"createDiagnosticOrderAction", {{"patientId", patient}, {"testIds", test_ids({"BIO_FBS"})}}, "lab.manage"},
        {"getDiagnosticOrdersAction", Json::object(), "lab.view"},
        {"collectSampleAction", {{"orderId", order}}, "lab.sample_collect"},
        {"deliverDiagnosticOrderAction", {{"orderId", order}}, "lab.sample_collect"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(call(s.action, s.args, desk)["error"], std::string("403 Forbidden: Missing required permission [") + s.key + "]")
            << s.action;
    // The laboratory collects and hands over by its role; ordering needs the grant.
    EXPECT_EQ(create_order(steps[0].args, lab)["error"], "403 Forbidden: Missing required permission [lab.manage]");
    // Grants lab.manage to the lab_technologist role in the hospital only.
    exec("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
         "SELECT $1, id, 'lab.manage' FROM roles WHERE name = 'lab_technologist'",
         db::Params(kHospital));
    // A token taken after the grant can order.
    EXPECT_EQ(create_order(steps[0].args, svc->staff_token("lab_technologist"))["success"], true);
    // The earlier order is still ORDERED with a PENDING item: none of the refused collect or
    // deliver calls changed it.
    EXPECT_EQ(status_of(order), "ORDERED:PENDING");
}

}  // namespace
}  // namespace vhms::test
