/*
 * Unit tests for the diagnostics module's pure helpers: order and sample numbering by the Dhaka
 * calendar, reading order, sample and worklist arguments from Json, and building order views with
 * panel parameters from rows shaped like database results. Each test runs a table of cases against
 * one helper, so no state or call order links the tests. Refusals are compared by their exact
 * message text.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/action_error.hpp"
#include "modules/diagnostics/order_input.hpp"
#include "modules/diagnostics/order_numbers.hpp"
#include "modules/diagnostics/order_view_rules.hpp"

using vhms::Json;
namespace dx = vhms::diagnostics;
using namespace std::chrono;

namespace {

// Builds a UTC instant from calendar fields through sys_days, with no time zone applied. Each case
// then states which Dhaka day that instant falls on.
system_clock::time_point utc(int y, unsigned m, unsigned d, int h, int min) {
    return sys_days(year_month_day(year(y), month(m), day(d))) + hours(h) + minutes(min);
}

// Calls the reader and returns the ActionError message, or an empty string when the arguments are
// accepted. Any other exception escapes and fails the test.
template <class Read>
std::string refusal(Read read, const Json& args) {
    try {
        read(args);
    } catch (const vhms::ActionError& e) {
        return e.what();
    }
    return "";
}

// Two distinct ids in UUID form, for helpers that check an id's form and for cases where repeats
// must be told apart.
const std::string kUuid = "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b";
const std::string kUuid2 = "7a2b3c4d-5e6f-4a70-8b8c-9d0e1f2a3b4c";

}  // namespace

// Months follow Dhaka, six hours ahead of UTC: 17:59 UTC on 31 August is still August, while 18:30
// rolls into September. The count is padded to five digits and grows past them, as 123456 shows,
// and 18:00 UTC on 31 December already gives 202701.
TEST(LabNumbers, OrderNumbersCountByTheDhakaMonth) {
    const struct {
        system_clock::time_point at;
        std::int64_t n;
        const char* number;
    } cases[] = {
        {utc(2026, 9, 15, 10, 0), 1, "LAB-202609-00001"},
        {utc(2026, 8, 31, 18, 30), 2, "LAB-202609-00002"},  // 00:30 on 1 September in Dhaka
        {utc(2026, 8, 31, 17, 59), 99999, "LAB-202608-99999"},
        {utc(2026, 12, 31, 18, 0), 123456, "LAB-202701-123456"},
    };
    for (const auto& c : cases) EXPECT_EQ(dx::order_number(c.at, c.n), c.number);
    // The scope is the year and month of the number without the dash, taken in the same Dhaka
    // month.
    EXPECT_EQ(dx::order_number_scope(utc(2026, 8, 31, 18, 30)), "202609");
}

// The serial is 999 plus the count, so 1 gives 1000, 9000 gives 9999 and 9001 widens to 10000. The
// date part is the two-digit year, month and day in Dhaka, so 18:05 UTC on 4 January already reads
// 260105.
TEST(LabNumbers, SampleBarcodesCountFromOneThousandByTheDhakaDay) {
    const struct {
        system_clock::time_point at;
        std::int64_t n;
        const char* barcode;
    } cases[] = {
        {utc(2026, 1, 4, 18, 5), 1, "SMP-260105-1000"},  // five past midnight in Dhaka
        {utc(2026, 1, 4, 17, 55), 1, "SMP-260104-1000"},
        {utc(2026, 1, 5, 6, 0), 9000, "SMP-260105-9999"},
        {utc(2026, 1, 5, 6, 0), 9001, "SMP-260105-10000"},
    };
    for (const auto& c : cases) EXPECT_EQ(dx::sample_barcode(c.at, c.n), c.barcode);
    // Unlike the order scope, the barcode scope is the whole Dhaka date in YYYY-MM-DD form.
    EXPECT_EQ(dx::sample_barcode_scope(utc(2026, 1, 4, 18, 5)), "2026-01-05");
}

TEST(LabOrderInput, NewOrdersNeedAPatientAndTestsAndCollapseRepeats) {
    const Json accepted = {{"patientId", " " + kUuid + " "},
                           {"testIds", Json::array({kUuid2, kUuid, kUuid2})},
                           {"referredByDoctorId", ""},
                           {"clinicalNotes", "  Fever  "}};
    // The patient id and notes are trimmed, and an empty referring doctor reads as absent.
    // Repeated test ids collapse while keeping first-seen order: {kUuid2, kUuid, kUuid2} becomes
    // {kUuid2, kUuid}.
    const dx::NewOrderInput in = dx::read_new_order(accepted);
    EXPECT_EQ(in.patient_id, kUuid);
    EXPECT_EQ(in.test_ids, (std::vector<std::string>{kUuid2, kUuid}));
    EXPECT_FALSE(in.referred_by_doctor_id);
    EXPECT_EQ(in.clinical_notes, "Fever");

    const std::string required = "Patient ID and at least one test are required.";
    const std::string bad_list = "Invalid argument testIds: expected a list of test ids";
    // A missing or blank patient id and a missing, empty or blank-only test list share one
    // message. A test list that is not an array of strings gets the list message instead. The
    // 60-test cap counts the raw list, so 61 copies of one id are refused even though they would
    // collapse to one.
    const struct {
        Json args;
        std::string error;
    } refusals[] = {
        {{{"testIds", Json::array({kUuid})}}, required},
        {{{"patientId", "  "}, {"testIds", Json::array({kUuid})}}, required},
        {{{"patientId", kUuid}}, required},
        {{{"patientId", kUuid}, {"testIds", Json::array()}}, required},
        {{{"patientId", kUuid}, {"testIds", Json::array({""})}}, required},
        {{{"patientId", kUuid}, {"testIds", kUuid}}, bad_list},
        {{{"patientId", kUuid}, {"testIds", Json::array({1, 2})}}, bad_list},
        {{{"patientId", kUuid}, {"testIds", Json(std::vector<std::string>(61, kUuid))}},
         "At most 60 tests can be ordered at once."},
        {{{"patientId", kUuid}, {"testIds", Json::array({kUuid})}, {"clinicalNotes", std::string(2001, 'x')}},
         "Clinical notes is too long (at most 2000 characters)."},
        {{{"patientId", kUuid}, {"testIds", Json::array({kUuid})}, {"requestId", "again"}},
         "Invalid argument requestId: expected a request id"},
    };
    for (const auto& c : refusals) EXPECT_EQ(refusal(dx::read_new_order, c.args), c.error) << c.args;
}

TEST(LabOrderInput, SampleBarcodesAreTrimmedAndPrintableOrLeftToTheSeries) {
    const struct {
        Json barcode;
        std::optional<std::string> read;
    } cases[] = {
        {"  SMP-X1  ", "SMP-X1"},
        {"   ", std::nullopt},
        {nullptr, std::nullopt},
        {"tube#42/b", "tube#42/b"},
    };
    // Barcodes are trimmed, and a blank or null one reads as absent so the number is left to the
    // sample_barcode series. Printable signs such as '#' and '/' are kept as typed.
    for (const auto& c : cases)
        EXPECT_EQ(dx::read_sample_input({{"orderId", kUuid}, {"barcode", c.barcode}}).barcode, c.read) << c.barcode;

    // A missing or non-UUID order id reads as an unknown order. Spaces, non-Latin letters and a
    // 49-character barcode all share one message, and a number is refused as not text.
    const std::string unprintable = "A sample barcode holds up to 48 Latin letters, digits and signs, without spaces.";
    const struct {
        Json args;
        std::string error;
    } refusals[] = {
        {{{"barcode", "SMP-1"}}, "Diagnostic order not found."},
        {{{"orderId", "LAB-202609-00001"}}, "Diagnostic order not found."},
        {{{"orderId", kUuid}, {"barcode", "SMP 1"}}, unprintable},
        {{{"orderId", kUuid}, {"barcode", "নমুনা-১"}}, unprintable},
        {{{"orderId", kUuid}, {"barcode", std::string(49, '7')}}, unprintable},
        {{{"orderId", kUuid}, {"barcode", 1000}}, "Invalid argument barcode: expected text"},
    };
    for (const auto& c : refusals) EXPECT_EQ(refusal(dx::read_sample_input, c.args), c.error) << c.args;
}

// The limit defaults to 500 and is clamped into 1..2000 rather than refused. A status must match
// an uppercase name exactly, search text is trimmed and capped at 100 characters, and patientId
// must be in id form.
TEST(LabOrderInput, WorklistQueriesAreBounded) {
    EXPECT_EQ(dx::read_order_query(Json::object()).limit, 500);
    EXPECT_EQ(dx::read_order_query({{"limit", 5000}}).limit, 2000);
    EXPECT_EQ(dx::read_order_query({{"limit", 0}}).limit, 1);
    const dx::OrderQuery q = dx::read_order_query({{"status", "VERIFIED"}, {"query", "  rahim "}, {"patientId", kUuid}});
    EXPECT_EQ(q.status, "VERIFIED");
    EXPECT_EQ(q.query, "rahim");
    EXPECT_EQ(q.patient_id, kUuid);
    EXPECT_EQ(refusal(dx::read_order_query, {{"status", "verified"}}), "Unknown order status: verified");
    EXPECT_EQ(refusal(dx::read_order_query, {{"patientId", "P-0001"}}), "Invalid argument patientId: expected a patient id");
    EXPECT_EQ(refusal(dx::read_order_query, {{"query", std::string(101, 'a')}}),
              "Search text is too long (at most 100 characters).");
}

// Parameters come from the panel matched by test code or, as CUSTOM_7 shows, by test name. Each
// parameter id is "param-", the test id and its index; each starts with an empty observed value,
// is not abnormal and carries its test id. A code with no panel, such as BIO_PPBS, gives an empty
// array.
TEST(LabOrderViews, PanelParametersFollowTheFirstMatchingPanel) {
    const Json cbc = dx::panel_parameters("t-1", "HEMA_CBC_ESR", "CBC With ESR");
    ASSERT_EQ(cbc.size(), 6u);
    for (std::size_t i = 0; i < cbc.size(); ++i) {
        EXPECT_EQ(cbc[i]["id"], "param-t-1-" + std::to_string(i));
        EXPECT_EQ(cbc[i]["observed_value"], "");
        EXPECT_EQ(cbc[i]["is_abnormal"], false);
        EXPECT_EQ(cbc[i]["test_id"], "t-1");
    }
    EXPECT_EQ(cbc[0]["parameter_name"], "Hemoglobin (Hb)");
    // Absent reference ranges and units come through as Json null, not as empty strings.
    EXPECT_EQ(cbc[4]["reference_range_child"], nullptr);
    EXPECT_EQ(dx::panel_parameters("t-2", "CP_URINE_RME", "Urine R/M/E")[0]["unit"], nullptr);
    EXPECT_EQ(dx::panel_parameters("t-3", "BIO_PPBS", "PPBS"), Json::array());
    EXPECT_EQ(dx::panel_parameters("t-4", "CUSTOM_7", "Fasting lipid screen").size(), 4u);  // by name
}

TEST(LabOrderViews, ViewsCarryTheirTestsBarcodeAndItemTotal) {
    Json orders = Json::array({
        {{"id", "o-1"}, {"patient", {{"id", "p-1"}}}, {"doctor", nullptr}, {"verified_by_doctor", nullptr}},
        {{"id", "o-2"}, {"patient", nullptr}, {"doctor", {{"id", "d-1"}}}, {"verified_by_doctor", nullptr}},
    });
    const Json sample = {{"barcode", "SMP-260105-1000"}, {"specimen_type", "Blood"}, {"collected_at", "2026-01-05T04:00:00+00:00"}};
    const Json items = Json::array({
        {{"id", "i-1"}, {"order_id", "o-1"}, {"test_id", "t-1"}, {"test_name", "CBC With ESR"}, {"test_code", "HEMA_CBC_ESR"},
         {"price", 0.1}, {"specimen_type", "Blood"}, {"status", "SAMPLE_COLLECTED"}, {"sample", sample}},
        {{"id", "i-2"}, {"order_id", "o-1"}, {"test_id", "t-2"}, {"test_name", nullptr}, {"test_code", nullptr},
         {"price", 0.2}, {"specimen_type", nullptr}, {"status", "PENDING"}, {"sample", nullptr}},
        {{"id", "i-3"}, {"order_id", "o-2"}, {"test_id", "t-3"}, {"test_name", "PPBS"}, {"test_code", "BIO_PPBS"},
         {"price", 250}, {"specimen_type", "Blood"}, {"status", "PENDING"}, {"sample", nullptr}},
        {{"id", "i-9"}, {"order_id", "o-elsewhere"}, {"test_id", "t-9"}, {"price", 1}, {"status", "PENDING"}},
    });
    // Items are grouped under their order_id in the order of the orders array. An item whose order
    // is not among them, i-9, is dropped, leaving two views.
    const Json views = dx::order_views_from_rows(orders, items);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]["barcode"], "SMP-260105-1000");  // the item that has one, though the last has none
    EXPECT_EQ(views[0]["total_amount"], 0.3);           // paisa, not floating-point noise
    EXPECT_FALSE(views[0].contains("doctor"));
    // A null patient or doctor is left out of the view rather than kept as null.
    EXPECT_FALSE(views[1].contains("patient"));
    EXPECT_EQ(views[1]["barcode"], "");
    EXPECT_EQ(views[1]["tests"][0]["parameters"], Json::array());
    // An item with a null name, code and specimen falls back to "Diagnostic Test", "TEST" and
    // "Blood".
    const Json& unnamed = views[0]["tests"][1];
    EXPECT_EQ(unnamed["test_name"], "Diagnostic Test");
    EXPECT_EQ(unnamed["test_code"], "TEST");
    EXPECT_EQ(unnamed["specimen_type"], "Blood");
    EXPECT_EQ(views[0]["tests"][0]["parameters"].size(), 6u);
    EXPECT_EQ(views[0]["tests"][0]["sample"], sample);
}
