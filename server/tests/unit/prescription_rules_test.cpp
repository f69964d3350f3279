/*
 * Tests the prescription rules in the outpatient module. read_prescription_input checks the
 * request arguments against a given day and throws ActionError with a message the user can read.
 * prescription_items_json turns the checked medicines into stored rows. format_prescription_number
 * builds the prescription number from a day and a sequence number. with() and refusal() let each
 * case change one argument and compare the message it gets.
 */
#include <gtest/gtest.h>

#include "core/action_error.hpp"
#include "modules/outpatient/prescription_rules.hpp"

using namespace std::chrono;
using vhms::Json;
using vhms::outpatient::read_prescription_input;

namespace {
// A fixed "today", so the follow-up date check gives the same result on every run.
constexpr auto kToday = sys_days(2026y / January / 5);
const std::string kPatient = "3fa85f64-5717-4562-b3fc-2c963f66afa6";
const std::string kDoctor = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// update() adds or replaces keys in the valid base arguments, so each case changes only the fields
// it names.
Json with(Json overrides) {
    Json a = {{"patientId", kPatient}, {"doctorId", kDoctor}, {"diagnosis", "Fever"}};
    a.update(overrides);
    return a;
}

// Returns the ActionError message, or an empty string when the input is accepted. This is why ""
// in a table means "accepted".
std::string refusal(const Json& args) {
    try {
        read_prescription_input(args, kToday);
    } catch (const vhms::ActionError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(PrescriptionRules, NumbersCountPerDhakaDayAndGrowPastFourDigits) {
    // The sequence is padded to four digits, so 7 becomes 0007. 12345 does not fit and is kept
    // whole instead of being cut.
    EXPECT_EQ(vhms::outpatient::format_prescription_number(kToday, 7), "RX-260105-0007");
    EXPECT_EQ(vhms::outpatient::format_prescription_number(sys_days(2030y / December / 31), 12345), "RX-301231-12345");
}

TEST(PrescriptionRules, MedicinesKeepTheirOrderAndTakeTheDefaultMealInstruction) {
    const auto in = read_prescription_input(
        with({{"items",
               {{{"medicineName", " Tab Napa "}, {"dosagePattern", "1+0+1"}, {"duration", "7 days"}, {"genericName", " "}},
                {{"medicineName", "Syp Ace"}, {"dosagePattern", "2tsp"}, {"duration", "3 days"},
                 {"mealInstruction", "Before meal"}}}}}),
        kToday);
    // The rows keep the input order. display_order counts from 1, a name is trimmed, and a generic
    // name of only blanks becomes null. A medicine with no mealInstruction gets "After meal".
    const Json rows = vhms::outpatient::prescription_items_json(in.items);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["medicine_name"], "Tab Napa");
    EXPECT_EQ(rows[0]["generic_name"], nullptr);
    EXPECT_EQ(rows[0]["meal_instruction"], "After meal");
    EXPECT_EQ(rows[0]["display_order"], 1);
    EXPECT_EQ(rows[1]["meal_instruction"], "Before meal");
    EXPECT_EQ(rows[1]["display_order"], 2);
}

// A follow-up on the same day as kToday is accepted, and one a day earlier is refused. Item errors
// name the medicine by its 1-based position. A name is refused at 201 characters.
TEST(PrescriptionRules, RefusesWhatCannotBeStoredAsTyped) {
    const struct {
        Json overrides;
        const char* error;
    } cases[] = {
        {{{"diagnosis", " \n "}}, "Clinical diagnosis is mandatory for prescription issuance."},
        {{{"diagnosis", std::string("Fe\0ver", 6)}}, "Diagnosis contains characters that cannot be stored."},
        // 1000 Bengali letters are 3000 bytes and still fit.
        {{{"diagnosis", [] { std::string s; for (int i = 0; i < 1000; ++i) s += "জ"; return s; }()}}, ""},
        {{{"doctorId", "7c9e6679"}}, "Invalid patient or doctor identifier."},
        {{{"followupDate", "2026-01-05"}}, ""},
        {{{"followupDate", "2026-01-04"}}, "Follow-up date cannot be before today."},
        {{{"items", {{{"medicineName", "Tab"}, {"dosagePattern", "1+0+1"}}}}}, "Medicine 1: duration is required."},
        {{{"items", {{{"medicineName", std::string(201, 'x')}, {"dosagePattern", "1"}, {"duration", "1 day"}}}}},
         "Medicine 1: medicine name is too long (at most 200 characters)."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(with(c.overrides)), c.error) << c.overrides;
}
