#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "core/action_error.hpp"
#include "modules/diagnostics/official_catalog.hpp"
#include "modules/diagnostics/parameter_panels.hpp"
#include "modules/diagnostics/test_codes.hpp"
#include "modules/diagnostics/test_input.hpp"

using vhms::Json;
namespace dx = vhms::diagnostics;

namespace {

const Json& official_test(const std::string& code) {
    for (const Json& t : dx::official_catalog().tests)
        if (t["test_code"] == code) return t;
    throw std::runtime_error("no official test " + code);
}

template <class Read>
std::string refusal(Read read, const Json& args) {
    try {
        read(args);
    } catch (const vhms::ActionError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(OfficialDiagnosticCatalog, CategoriesInListOrderWithTheirTestsAndFlags) {
    const auto& catalog = dx::official_catalog();
    const struct {
        const char* code;
        const char* code_prefix;
        std::size_t tests;
        bool numerical;
    } expected[] = {
        {"HEMA", "HEMA_", 11, true},       {"SERO_IMMUNO", "SERO_", 2, false}, {"BIOCHEM", "BIO_", 29, true},
        {"ICT_VIRO", "ICT_", 7, false},    {"SEROLOGY", "SERO_", 1, false},    {"IMMUNOLOGY", "IMM_", 10, true},
        {"REPRO_ENDO", "ENDO_", 6, true},  {"ONCOLOGY", "ONCO_", 6, true},     {"CLIN_PATH", "CP_", 6, false},
        {"MICROBIO", "MICRO_", 7, false},  {"MICRO_OTHER", "", 0, false},      {"USG", "USG_", 12, false},
        {"XRAY", "XRAY_", 42, false},      {"CT_SCAN", "CT_", 18, false},      {"MRI", "MRI_", 26, false},
        {"SPECIAL_DIAG", "SPEC_", 8, false},
    };
    ASSERT_EQ(catalog.categories.size(), 16u);
    ASSERT_EQ(catalog.tests.size(), 191u);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < 16; ++i) {
        const auto& e = expected[i];
        const Json& c = catalog.categories[i];
        EXPECT_EQ(c["category_code"], e.code);
        EXPECT_EQ(c["id"], "cat-off-" + std::string(i < 9 ? "00" : "0") + std::to_string(i + 1));
        std::size_t count = 0;
        for (const Json& t : catalog.tests) {
            if (t["category_code"] != e.code) continue;
            ++count;
            EXPECT_EQ(t["category_name"], c["category_name"]);
            EXPECT_EQ(t["has_numerical_parameters"], e.numerical) << t["test_code"];
            EXPECT_TRUE(t["test_code"].get<std::string>().starts_with(e.code_prefix)) << t["test_code"];
            codes.insert(t["test_code"].get<std::string>());
        }
        EXPECT_EQ(count, e.tests) << e.code;
    }
    EXPECT_EQ(codes.size(), 191u) << "test codes repeat";
    EXPECT_EQ(catalog.categories[0]["category_name"], "Hematological Tests (রক্ত রোগ সংক্রান্ত টেস্ট)");
    EXPECT_EQ(catalog.categories[15]["description"], "Endoscopy, Echo, Duplex, ECG");
    EXPECT_EQ(catalog.tests[0]["id"], "test-off-001");
    EXPECT_EQ(catalog.tests[0]["test_code"], "HEMA_CBC_GOVT");
    EXPECT_EQ(catalog.tests[190]["id"], "test-off-191");
    EXPECT_EQ(catalog.tests[190]["test_code"], "SPEC_ECG");
}

TEST(OfficialDiagnosticCatalog, TheRowsTheRateListNames) {
    const struct {
        const char* code;
        const char* name;
        const char* specimen;
        double price;
        int hours;
    } rows[] = {
        {"HEMA_ESR", "ESR", "Blood", 100, 2},
        {"MICRO_BLOOD_CS", "Blood for C/S", "Blood", 2000, 72},
        {"MICRO_URINE_CS", "Urine for C/S", "Urine", 900, 48},
        {"MICRO_SPUTUM_CS", "Sputum for C/S", "Sputum", 1000, 48},
        {"MICRO_SPUTUM_AFB", "Sputum for AFB", "Sputum", 600, 24},
        {"MRI_WHOLE_BODY_TM", "MRI of Whole Body (TM)", "None", 30000, 6},
        {"ICT_PREGNANCY_TEST", "Pregnancy Test", "Urine", 250, 1},
        {"USG_KUB_GENITO_URINARY", "USG KUB/Gmito-Urinary", "None", 1400, 2},
    };
    for (const auto& r : rows) {
        const Json& t = official_test(r.code);
        EXPECT_EQ(t["test_name"], r.name);
        EXPECT_EQ(t["specimen_type"], r.specimen) << r.code;
        EXPECT_EQ(t["price"].get<double>(), r.price) << r.code;
        EXPECT_EQ(t["delivery_turnaround_hours"], r.hours) << r.code;
    }
    // The cheapest and the dearest are alone at their prices.
    std::multiset<double> prices;
    for (const Json& t : dx::official_catalog().tests) prices.insert(t["price"].get<double>());
    EXPECT_EQ(*prices.begin(), 100);
    EXPECT_EQ(prices.count(100), 1u);
    EXPECT_EQ(*prices.rbegin(), 30000);
    EXPECT_EQ(prices.count(30000), 1u);
    // The one urine test of the rapid-test category.
    for (const Json& t : dx::official_catalog().tests) {
        if (t["category_code"] == "ICT_VIRO" && t["test_code"] != "ICT_PREGNANCY_TEST") {
            EXPECT_EQ(t["specimen_type"], "Blood") << t["test_code"];
        }
    }
}

TEST(ParameterPanels, FirstKeyFoundInTheUpperCasedCodeOrNameWins) {
    const struct {
        const char* code;
        const char* name;
        const char* panel;  // nullptr: none
    } cases[] = {
        {"HEMA_CBC_GOVT", "CBC (Govt. Rate)", "CBC"},
        {"HEMA_CBC_PBF", "CBC with Blood Film", "CBC"},
        {"LAB-7", "cbc with esr", "CBC"},  // found in the name, whatever its case
        {"CP_URINE_RME", "Urine R/M/E", "URINE"},
        {"MICRO_URINE_CS", "Urine for C/S", "URINE"},
        {"X1", "Urine for C/S", "URINE"},
        {"BIO_LIPID_PROFILE", "Lipid profile", "LIPID"},
        {"BIO_FBS", "FBS", "FBS"},
        {"BIO_RBS", "RBS", "RBS"},
        {"BIO_CREATININE", "S. Creatinine", "CREATININE"},
        {"CBC_URINE", "Urine with CBC", "CBC"},  // panel order, not position in the text
        {"BIO_PPBS", "PPBS", nullptr},
        {"HEMA_TCDCHBESR", "TC DC HB ESR", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        const auto* panel = dx::find_parameter_panel(c.code, c.name);
        if (!c.panel) {
            EXPECT_EQ(panel, nullptr) << c.code;
            continue;
        }
        ASSERT_NE(panel, nullptr) << c.code;
        EXPECT_EQ(panel->key, c.panel) << c.code;
    }
}

TEST(ParameterPanels, HoldTheirParametersWithAbsentCellsAbsent) {
    std::map<std::string_view, std::size_t> sizes;
    for (const auto& p : dx::parameter_panels()) sizes[p.key] = p.parameters.size();
    EXPECT_EQ(sizes, (std::map<std::string_view, std::size_t>{
                         {"CBC", 6}, {"FBS", 1}, {"RBS", 1}, {"CREATININE", 1}, {"LIPID", 4}, {"URINE", 7}}));

    const auto& cbc = dx::find_parameter_panel("HEMA_CBC_ESR", "")->parameters;
    EXPECT_EQ(cbc[0].parameter_name, "Hemoglobin (Hb)");
    EXPECT_EQ(cbc[0].reference_range_child, "11.0 - 14.5");
    EXPECT_EQ(cbc[2].reference_range_male, "4,000 - 11,000");
    EXPECT_EQ(cbc[4].parameter_name, "Neutrophils");
    EXPECT_FALSE(cbc[4].reference_range_child);
    const auto& lipid = dx::find_parameter_panel("BIO_LIPID_PROFILE", "")->parameters;
    EXPECT_EQ(lipid[2].reference_range_male, "> 40");
    EXPECT_EQ(lipid[2].reference_range_female, "> 50");
    const auto& urine = dx::find_parameter_panel("CP_URINE_RME", "")->parameters;
    EXPECT_EQ(urine[0].parameter_name, "Colour");
    EXPECT_FALSE(urine[0].unit);
    EXPECT_EQ(urine[2].unit, "/HPF");
    EXPECT_EQ(urine[3].reference_range_female, "Nil");
}

TEST(DiagnosticTestCodes, StemKeepsLatinLettersAndDigitsUpperCasedToSixteen) {
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {
        {"CBC (Govt. Rate)", "CBCGOVTRATE"},
        {"Lipid profile", "LIPIDPROFILE"},
        {"রক্তের গ্রুপ", "TEST"},
        {"   ", "TEST"},
        {"HbA1c (Chemiluminescence)", "HBA1CCHEMILUMINE"},
        {"2hrs ABF রক্ত", "2HRSABF"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmn", "ABCDEFGHIJKLMNOP"},
    };
    for (const auto& c : cases) EXPECT_EQ(dx::test_code_stem(c.name), c.stem) << c.name;
}

TEST(DiagnosticTestCodes, AutomaticCodeIsTheStemAndSixUpperHexDigits) {
    EXPECT_EQ(dx::automatic_test_code("LIPIDPROFILE", std::string("\x3f\xa9\x1c", 3)), "LIPIDPROFILE_3FA91C");
    EXPECT_EQ(dx::automatic_test_code("TEST", std::string("\x00\x0a\xff", 3)), "TEST_000AFF");
    const std::string longest = dx::automatic_test_code(dx::test_code_stem(std::string(40, 'q')), "abc");
    EXPECT_EQ(longest.size(), 23u);
    EXPECT_TRUE(std::regex_match(longest, std::regex("Q{16}_[0-9A-F]{6}")));
}

TEST(DiagnosticTestInput, NewTestIsTrimmedDefaultedAndFlaggedBySpecimen) {
    const auto in = dx::read_new_test({{"test_name", "  Lipid profile "}, {"test_code", " cbc_01 "}, {"price", 12.345}});
    EXPECT_EQ(in.test_name, "Lipid profile");
    EXPECT_EQ(in.test_code, "CBC_01");
    EXPECT_EQ(in.price.paisa(), 1235);  // half-up to the paisa
    EXPECT_EQ(in.specimen_type, "None");
    EXPECT_EQ(in.delivery_turnaround_hours, 2);
    EXPECT_FALSE(in.category_id);
    EXPECT_FALSE(dx::read_new_test({{"test_name", "X"}, {"test_code", "  "}, {"price", 0}}).test_code);

    const struct {
        Json hours;
        int expected;
    } hours[] = {{nullptr, 2}, {0, 2}, {"abc", 2}, {24, 24}, {2.9, 2}, {72.0, 72}};
    for (const auto& h : hours)
        EXPECT_EQ(dx::read_new_test({{"test_name", "X"}, {"price", 1}, {"delivery_turnaround_hours", h.hours}})
                      .delivery_turnaround_hours,
                  h.expected)
            << h.hours;

    const struct {
        const char* specimen;
        bool numerical;
    } specimens[] = {{"Blood", true}, {"Urine", true}, {"Stool", false}, {"Tissue", false}, {"None", false}, {"blood", false}};
    for (const auto& s : specimens)
        EXPECT_EQ(dx::read_new_test({{"test_name", "X"}, {"price", 1}, {"specimen_type", s.specimen}}).has_numerical_parameters(),
                  s.numerical)
            << s.specimen;
}

TEST(DiagnosticTestInput, RefusesNameFirstThenPrice) {
    const std::string price = std::string(dx::kCreatePriceInvalid);
    const std::string name = std::string(dx::kTestNameRequired);
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {{{"price", -1}}, name},
        {{{"test_name", " \t"}, {"price", "abc"}}, name},
        {{{"test_name", "ESR"}}, price},
        {{{"test_name", "ESR"}, {"price", -1}}, price},
        {{{"test_name", "ESR"}, {"price", "400"}}, price},
        {{{"test_name", "ESR"}, {"price", 1e15}}, price},
        {{{"test_name", "ESR"}, {"price", 100}, {"delivery_turnaround_hours", -3}},
         "Turnaround hours must be a whole number from 1 to 8760."},
        {{{"test_name", std::string(201, 'x')}, {"price", 1}}, "Test name is too long (at most 200 characters)."},
        {{{"test_name", "ESR"}, {"price", 1}, {"test_code", std::string(31, 'X')}},
         "Test code is too long (at most 30 characters)."},
        {{{"test_name", "ESR"}, {"price", 1}, {"requestId", "again"}}, "Invalid argument requestId: expected a request id"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(dx::read_new_test, c.args), c.error) << c.args;
}

TEST(DiagnosticTestInput, UpdateSendsOnlyWhatWasGiven) {
    const struct {
        Json args;
        std::string error;
    } refusals[] = {
        {{{"price", 10}}, std::string(dx::kTestIdRequired)},
        {{{"id", "  "}, {"price", 10}}, std::string(dx::kTestIdRequired)},
        {{{"id", "x"}}, std::string(dx::kUpdatePriceInvalid)},
        {{{"id", "x"}, {"price", -0.5}}, std::string(dx::kUpdatePriceInvalid)},
    };
    for (const auto& c : refusals) EXPECT_EQ(refusal(dx::read_test_update, c.args), c.error) << c.args;

    EXPECT_EQ(dx::read_test_update({{"id", "x"}, {"price", 450}, {"test_name", "  "}}).sent_fields(), (Json{{"price", 450.0}}));
    EXPECT_EQ(dx::read_test_update({{"id", "x"},
                                    {"price", 0},
                                    {"test_name", " CBC "},
                                    {"delivery_turnaround_hours", 0},
                                    {"is_active", false}})
                  .sent_fields(),
              (Json{{"price", 0.0}, {"test_name", "CBC"}, {"delivery_turnaround_hours", 2}, {"is_active", false}}));
}
