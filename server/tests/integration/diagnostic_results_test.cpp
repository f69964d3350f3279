/*
 * Exercises saving laboratory results and verifying reports, with save defaulting to the lab token
 * and verify to the admin token. Tests check where saved values land (parameter definitions,
 * result rows and result values), how findings and remarks are filled in, which mismatched or late
 * saves are refused with nothing written, and how the verification signature is computed and then
 * cleared when a value changes. Thread-based tests check that parallel first saves create one
 * result and one parameter definition, and that parallel verifications let exactly one through.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "core/crypto.hpp"
#include "integration/lab_support.hpp"

namespace vhms::test {
namespace {

// Evaluated once at static initialisation as the hospital organisation for direct inserts.
const std::string kHospital = hospital_organization_id();

class DiagnosticResults : public LabFixture {
protected:
    // An empty token falls back to the fixture's lab token.
    Json save(const Json& args, const std::string& token = "") const {
        return call("saveDiagnosticResultsAction", args, token.empty() ? lab : token);
    }
    // An empty token falls back to the fixture's admin token.
    Json verify(const std::string& order, const std::string& token = "") const {
        return call("verifyDiagnosticReportAction", {{"orderId", order}}, token.empty() ? admin : token);
    }
    // The order's item id for one test code.
    std::string item_of(const std::string& order, const std::string& code) const {
        return scalar("SELECT i.id FROM diagnostic_order_items i JOIN diagnostic_tests t ON t.id = i.test_id "
                      "WHERE i.order_id = $1 AND t.test_code = $2",
                      db::Params(order, code));
    }
    // "<parameter>=<value><! when abnormal>" of the item, in entry order.
    std::string values_of(const std::string& item) const {
        // Entries follow creation order, so a value updated in place keeps its position; coalesce
        // gives an empty string when nothing is stored.
        return scalar("SELECT coalesce(string_agg(p.parameter_name || '=' || v.observed_value || "
                      " CASE WHEN v.is_abnormal THEN '!' ELSE '' END, ',' ORDER BY v.created_at), '') "
                      "FROM diagnostic_results r JOIN diagnostic_result_values v ON v.result_id = r.id "
                      "JOIN diagnostic_test_parameters p ON p.id = v.parameter_id WHERE r.order_item_id = $1",
                      db::Params(item));
    }
    // Counts result rows, result values, parameter definitions and non-CREATE order audit rows, so
    // the audit row of order creation never moves the total.
    long written() const {
        return count("SELECT (SELECT count(*) FROM diagnostic_results) + (SELECT count(*) FROM diagnostic_result_values) "
                     "+ (SELECT count(*) FROM diagnostic_test_parameters) + (SELECT count(*) FROM audit_logs "
                     " WHERE entity_type = 'diagnostic_order' AND action <> 'CREATE')");
    }
    // Builds one parameter entry; the placeholder id matches no stored parameter, leaving the name
    // to identify it, and the empty female range checks how blanks are stored.
    static Json value(const std::string& name, const std::string& observed, bool abnormal = false) {
        return {{"parameterId", "param-x-0"}, {"parameterName", name}, {"observedValue", observed},
                {"unit", "g/dL"}, {"referenceRangeMale", "13-17"}, {"referenceRangeFemale", ""},
                {"isAbnormal", abnormal}};
    }
};

// The first save defines the test's parameters and stores values; a second save by stored id or by
// name updates the same rows.
TEST_F(DiagnosticResults, AFirstSaveCreatesParametersAndValuesALaterOneUpdatesThem) {
    const std::string order = order_for(add_patient("Rahima Khatun"), {"HEMA_CBC_ESR", "BIO_FBS"});
    const std::string cbc = item_of(order, "HEMA_CBC_ESR");
    ASSERT_EQ(save({{"orderId", order},
                    {"orderItemId", cbc},
                    {"testId", test_id("HEMA_CBC_ESR")},
                    {"parameters", {value("Hemoglobin (Hb)", "9.1", true), value("Platelet Count", "280"),
                                    value("Blank", "")}}})["success"],
              true);
    // The blank value was skipped, and only the abnormal one carries the '!' mark.
    EXPECT_EQ(values_of(cbc), "Hemoglobin (Hb)=9.1!,Platelet Count=280");
    // concat_ws drops NULLs, so "g/dL|13-17" proves the empty female range was stored as NULL.
    EXPECT_EQ(scalar("SELECT concat_ws('|', unit, reference_range_male, reference_range_female) "
                     "FROM diagnostic_test_parameters WHERE test_id = $1 AND parameter_name = 'Hemoglobin (Hb)'",
                     db::Params(test_id("HEMA_CBC_ESR"))),
              "g/dL|13-17");  // an empty range is stored as none
    // No findings were sent, so the result gets this default text.
    EXPECT_EQ(scalar("SELECT descriptive_findings FROM diagnostic_results WHERE order_item_id = $1", db::Params(cbc)),
              "Clinical laboratory findings entered.");
    // Saving one item's values moves the order and both items to PROCESSING.
    EXPECT_EQ(status_of(order), "PROCESSING:PROCESSING,PROCESSING");

    // Again, by the stored parameter's id and by name: the same rows change.
    const std::string hb = scalar("SELECT id FROM diagnostic_test_parameters WHERE parameter_name = 'Hemoglobin (Hb)' "
                                  "AND test_id = $1",
                                  db::Params(test_id("HEMA_CBC_ESR")));
    // Hb is sent by its stored id and Platelet Count by name only, with no testId at the top
    // level.
    Json by_id = value("Hemoglobin (Hb)", "13.9");
    by_id["parameterId"] = hb;
    ASSERT_EQ(save({{"orderId", order}, {"orderItemId", cbc}, {"parameters", {by_id, value("Platelet Count", "250")}}})
                  ["success"],
              true);
    EXPECT_EQ(values_of(cbc), "Hemoglobin (Hb)=13.9,Platelet Count=250");
    // Both saves share one result row for the order.
    EXPECT_EQ(count("SELECT count(*) FROM diagnostic_results WHERE order_id = $1", db::Params(order)), 1);

    // The worklist now shows the stored values instead of the proposed panel.
    const Json tests = orders({{"patientId", scalar("SELECT patient_id FROM diagnostic_orders WHERE id = $1",
                                                   db::Params(order))}})[0]["tests"];
    ASSERT_EQ(tests[0]["parameters"].size(), 2u);
    EXPECT_EQ(tests[0]["parameters"][0]["id"], hb);
    EXPECT_EQ(tests[0]["parameters"][0]["observed_value"], "13.9");
    EXPECT_EQ(tests[0]["descriptive_findings"], "Clinical laboratory findings entered.");
}

// Values of two tests in one save go to their own items, and a descriptive test's findings and
// remarks follow different rules on first and later saves.
TEST_F(DiagnosticResults, ValuesOfSeveralTestsLandOnTheirOwnItemsAndFindingsAndRemarksFollowTheirRules) {
    const std::string order = order_for(add_patient("Karim Ahmed"), {"HEMA_CBC_ESR", "BIO_FBS", "XRAY_CHEST_PA"});
    Json fbs = value("Fasting Blood Sugar (FBS)", "95");
    fbs["testId"] = test_id("BIO_FBS");
    // No orderItemId: the top-level testId places Hb on the CBC item, while the FBS value's own
    // testId sends it to the FBS item.
    ASSERT_EQ(save({{"orderId", order}, {"testId", test_id("HEMA_CBC_ESR")},
                    {"parameters", {value("Hemoglobin (Hb)", "14.2"), fbs}}})["success"],
              true);
    EXPECT_EQ(values_of(item_of(order, "HEMA_CBC_ESR")), "Hemoglobin (Hb)=14.2");
    EXPECT_EQ(values_of(item_of(order, "BIO_FBS")), "Fasting Blood Sugar (FBS)=95");

    // A descriptive test: the remark stands in for empty findings on the first save only, and
    // is kept on the result each time.
    const std::string xray = item_of(order, "XRAY_CHEST_PA");
    const auto result = [&] {
        return scalar("SELECT concat_ws('|', descriptive_findings, technician_remarks) FROM diagnostic_results "
                      "WHERE order_item_id = $1",
                      db::Params(xray));
    };
    ASSERT_EQ(save({{"orderId", order}, {"orderItemId", xray}, {"clinicalRemarks", " Repeat view taken "}})["success"],
              true);
    // Trimmed, the remark stands in for the empty findings and is also kept as the remark.
    EXPECT_EQ(result(), "Repeat view taken|Repeat view taken");
    ASSERT_EQ(save({{"orderId", order}, {"orderItemId", xray}, {"clinicalRemarks", "Second remark"}})["success"], true);
    // The new remark replaces the old one, but findings keep the first save's text.
    EXPECT_EQ(result(), "Repeat view taken|Second remark");
    ASSERT_EQ(save({{"orderId", order}, {"orderItemId", xray}, {"descriptiveFindings", "IMPRESSION: Normal."}})
                  ["success"],
              true);
    EXPECT_EQ(result(), "IMPRESSION: Normal.|Second remark");
}

// Ids that point outside the order and saves on a delivered report are refused, and no result,
// value, parameter or audit row appears.
TEST_F(DiagnosticResults, MismatchedIdsAndDeliveredReportsAreRefusedWithNothingWritten) {
    const std::string order = order_for(add_patient("Mismatch Patient"), {"HEMA_CBC_ESR"});
    const std::string other = order_for(add_patient("Other Patient"), {"BIO_FBS"});
    // A parameter of FBS, a test not on the CBC-only order.
    const std::string foreign_param = scalar(
        "INSERT INTO diagnostic_test_parameters (organization_id, test_id, parameter_name) VALUES ($1, $2, 'Glucose') "
        "RETURNING id",
        db::Params(kHospital, test_id("BIO_FBS")));
    Json wrong_param = value("Glucose", "5");
    wrong_param["parameterId"] = foreign_param;
    Json wrong_test = value("Glucose", "5");
    wrong_test["testId"] = test_id("BIO_RBS");
    const long before = written();
    // Refusals: another order's item, a test not on the order, a parameter of such a test, a value
    // naming such a test beside a valid one, and an unknown order id.
    const struct {
        Json args;
        const char* error;
    } refusals[] = {
        {{{"orderId", order}, {"orderItemId", item_of(other, "BIO_FBS")}}, "Result does not match this order."},
        {{{"orderId", order}, {"testId", test_id("BIO_FBS")}}, "Result does not match this order."},
        {{{"orderId", order}, {"parameters", {wrong_param}}}, "Result does not match this order."},
        {{{"orderId", order}, {"parameters", {value("Hb", "1"), wrong_test}}}, "Result does not match this order."},
        {{{"orderId", "00000000-0000-4000-8000-000000000000"}}, "Diagnostic order not found."},
    };
    for (const auto& r : refusals) EXPECT_EQ(save(r.args)["error"], r.error) << r.args;
    // Delivered is forced by SQL to reach the delivered-report check.
    exec("UPDATE diagnostic_orders SET status = 'DELIVERED' WHERE id = $1", db::Params(other));
    EXPECT_EQ(save({{"orderId", other}, {"parameters", {value("Glucose", "5")}}})["error"],
              "Results of a delivered report cannot be changed.");
    // The total is unchanged, so even the valid Hb value sent with the wrong-test value was not
    // written.
    EXPECT_EQ(written(), before);
    EXPECT_EQ(status_of(order), "ORDERED:PENDING");
}

// Verification needs results, signs once and refuses a repeat; a changed value afterwards clears
// the signature and records it in the trail.
TEST_F(DiagnosticResults, VerificationSignsTheOrderOnceAndAChangedValueTakesTheSignatureAway) {
    const std::string order = order_for(add_patient("Verified Patient"), {"BIO_FBS"});
    EXPECT_EQ(verify(order)["error"], "No results have been entered for this order.");
    ASSERT_EQ(save({{"orderId", order}, {"parameters", {value("Fasting Blood Sugar (FBS)", "95")}}})["success"], true);

    const Json v = verify(order);
    ASSERT_EQ(v["success"], true) << v;
    EXPECT_EQ(v["data"]["verified"], true);
    const std::string admin_id = scalar("SELECT verified_by_profile_id FROM diagnostic_orders WHERE id = $1",
                                        db::Params(order));
    // The expected signature input: order id, verifier profile, organisation and verified_at in
    // epoch milliseconds, joined by ':' and hashed with SHA-256 into hex.
    const std::string stamp = scalar(
        "SELECT id || ':' || verified_by_profile_id || ':' || organization_id || ':' || "
        " (extract(epoch FROM verified_at) * 1000)::bigint FROM diagnostic_orders WHERE id = $1",
        db::Params(order));
    EXPECT_EQ(scalar("SELECT signature_hash FROM diagnostic_orders WHERE id = $1", db::Params(order)),
              crypto::sha256_hex(stamp));
    EXPECT_EQ(scalar("SELECT concat_ws('|', status, pathologist_remarks) FROM diagnostic_orders WHERE id = $1",
                     db::Params(order)),
              "VERIFIED|Verified and authorized by Consultant Pathologist");
    // Verification sets the order to VERIFIED but leaves the item at PROCESSING.
    EXPECT_EQ(status_of(order), "VERIFIED:PROCESSING");
    EXPECT_EQ(verify(order)["error"], "This report is already verified.");
    const Json trail = audit_of("diagnostic_order", order);
    EXPECT_EQ(trail.back()["action"], "VERIFY");
    EXPECT_EQ(trail.back()["new"]["signatureHash"], crypto::sha256_hex(stamp));

    // The same value again keeps the signature; a changed one takes it away, kept in the trail.
    ASSERT_EQ(save({{"orderId", order}, {"parameters", {value("Fasting Blood Sugar (FBS)", "95")}}})["success"], true);
    // Saving an identical value keeps the order VERIFIED.
    EXPECT_EQ(status_of(order), "VERIFIED:PROCESSING");
    ASSERT_EQ(save({{"orderId", order}, {"parameters", {value("Fasting Blood Sugar (FBS)", "126", true)}}})["success"],
              true);
    // concat_ws drops NULLs, so a bare "PROCESSING" means verifier, time and hash were all
    // cleared.
    EXPECT_EQ(scalar("SELECT concat_ws('|', status, verified_by_profile_id, verified_at, signature_hash) "
                     "FROM diagnostic_orders WHERE id = $1",
                     db::Params(order)),
              "PROCESSING");
    // The clearing audit entry keeps the former verifier and signature in its old state.
    const Json cleared = audit_of("diagnostic_order", order).back();
    EXPECT_EQ(cleared["old"]["verifiedByProfileId"], admin_id);
    EXPECT_EQ(cleared["old"]["signatureHash"], crypto::sha256_hex(stamp));
}

// Six simultaneous first saves must share one result row and one parameter definition, and ten
// simultaneous verifications must produce one success and one VERIFY audit.
TEST_F(DiagnosticResults, ConcurrentFirstSavesMakeOneResultAndConcurrentVerificationsOneSignature) {
    const std::string order = order_for(add_patient("Race Patient"), {"HEMA_CBC_ESR"});
    std::vector<std::thread> desks;
    for (int i = 0; i < 6; ++i)
        desks.emplace_back([&, i] {
            // Each thread sends a different value, from 10 to 15.
            EXPECT_EQ(save({{"orderId", order}, {"parameters", {value("Hemoglobin (Hb)", std::to_string(10 + i))}}})
                          ["success"],
                      true);
        });
    for (auto& d : desks) d.join();
    EXPECT_EQ(count("SELECT count(*) FROM diagnostic_results WHERE order_id = $1", db::Params(order)), 1);
    EXPECT_EQ(count("SELECT count(*) FROM diagnostic_test_parameters WHERE test_id = $1 "
                    "AND parameter_name = 'Hemoglobin (Hb)'",
                    db::Params(test_id("HEMA_CBC_ESR"))),
              1);

    // Atomic because the threads increment it concurrently.
    std::atomic<int> won = 0;
    desks.clear();
    for (int i = 0; i < 10; ++i)
        desks.emplace_back([&] {
            if (verify(order)["success"] == true) ++won;
        });
    for (auto& d : desks) d.join();
    EXPECT_EQ(won, 1);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_id = $1 AND action = 'VERIFY'", db::Params(order)), 1);
}

TEST_F(DiagnosticResults, SavingNeedsTheResultKeyAndVerifyingTheLaboratoryManagersKey) {
    const std::string order = order_for(add_patient("Guarded Results"), {"BIO_FBS"});
    // The desk token lacks lab.enter_result for saving, and the lab token lacks lab.manage for
    // verifying.
    EXPECT_EQ(save({{"orderId", order}}, desk)["error"], "403 Forbidden: Missing required permission [lab.enter_result]");
    EXPECT_EQ(verify(order, lab)["error"], "403 Forbidden: Missing required permission [lab.manage]");
}

}  // namespace
}  // namespace vhms::test
