/*
 * Tests read_tariff_input, which trims and checks the arguments for a billing tariff and throws
 * ActionError with a message the user can read. Also tests the drawn service codes and the text
 * helpers they rely on. with() and refusal() work as in the other input tests: one argument is
 * changed per case, and "" means the input was accepted.
 */
#include <gtest/gtest.h>

#include "core/action_error.hpp"
#include "core/text.hpp"
#include "modules/billing/tariff_input.hpp"
#include "modules/billing/tariff_store.hpp"

using vhms::Json;
namespace billing = vhms::billing;

namespace {
Json with(Json overrides) {
    Json a = {{"serviceName", "ICU Bed Charge (Daily)"}, {"category", "CRITICAL_CARE"}, {"price", 8000}};
    a.update(overrides);
    return a;
}

std::string refusal(const Json& args) {
    try {
        billing::read_tariff_input(args);
    } catch (const vhms::ActionError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(TariffInput, TrimsUpperCasesAndDefaults) {
    // The code and the category are trimmed and upper-cased. A negative price becomes 0 paisa. A
    // blank unit becomes "Per Service" and an empty description becomes absent. A new tariff is
    // active and has no id.
    const auto in = billing::read_tariff_input(with({{"serviceCode", " srv-icu-001 "},
                                                     {"serviceName", "  ICU Bed Charge (Daily) "},
                                                     {"category", " critical_care "},
                                                     {"price", -5},
                                                     {"unit", "   "},
                                                     {"description", ""}}));
    EXPECT_EQ(in.service_code, "SRV-ICU-001");
    EXPECT_EQ(in.service_name, "ICU Bed Charge (Daily)");
    EXPECT_EQ(in.category, "CRITICAL_CARE");
    EXPECT_EQ(in.price.paisa(), 0);
    EXPECT_EQ(in.unit, "Per Service");
    EXPECT_FALSE(in.description);
    EXPECT_TRUE(in.is_active);
    EXPECT_FALSE(in.id);

    const auto edit = billing::read_tariff_input(with({{"id", "3fa85f64-5717-4562-b3fc-2c963f66afa6"},
                                                       {"price", 1250.005},
                                                       {"unit", "Per Day"},
                                                       {"isActive", false}}));
    EXPECT_EQ(edit.id, "3fa85f64-5717-4562-b3fc-2c963f66afa6");
    // 1250.005 taka is 125000.5 paisa, which rounds up to 125001.
    EXPECT_EQ(edit.price.paisa(), 125001);
    EXPECT_EQ(edit.unit, "Per Day");
    EXPECT_FALSE(edit.is_active);
    // When no serviceCode is given, the code stays empty.
    EXPECT_EQ(edit.service_code, "");
}

// The price must be a JSON number: the string "800" is refused, as are null and 1e15. An id that
// is not a UUID is reported as not found. The code is refused at 41 characters, and isActive must
// be a real boolean.
TEST(TariffInput, RefusesWhatTheCounterCouldNotBill) {
    const struct {
        Json overrides;
        const char* error;
    } cases[] = {
        {{{"serviceName", "  "}}, "Service name is required."},
        {{{"serviceName", nullptr}}, "Service name is required."},
        {{{"price", "800"}}, "Please enter a valid price (>= 0)."},
        {{{"price", nullptr}}, "Please enter a valid price (>= 0)."},
        {{{"price", 1e15}}, "Please enter a valid price (>= 0)."},
        {{{"id", "SRV-ICU-001"}}, "Hospital service tariff not found."},
        {{{"serviceCode", std::string(41, 'A')}}, "Service code is too long (at most 40 characters)."},
        {{{"isActive", "yes"}}, "Invalid argument isActive: expected true or false"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(with(c.overrides)), c.error) << c.overrides;
}

TEST(TariffInput, DrawnCodesNameTheCategory) {
    // SRV- is followed by the category's first three characters and then the number. "OT" is kept
    // whole, and Bengali is cut by characters, not bytes.
    EXPECT_EQ(billing::tariff_service_code("CRITICAL_CARE", 1067), "SRV-CRI-1067");
    EXPECT_EQ(billing::tariff_service_code("CONSULTATION", 4821), "SRV-CON-4821");
    EXPECT_EQ(billing::tariff_service_code("OT", 1000), "SRV-OT-1000");
    EXPECT_EQ(billing::tariff_service_code("রোগ", 9999), "SRV-রোগ-9999");
    // 200 draws must all fall within the four-digit range 1000–9999.
    for (int i = 0; i < 200; ++i) {
        const int n = billing::random_code_number();
        ASSERT_GE(n, 1000);
        ASSERT_LE(n, 9999);
    }
}

TEST(Text, CutsAndCountsCharactersNotBytes) {
    // The prefix counts code points: the first two of "রক্তের" are র and ক.
    EXPECT_EQ(vhms::text::utf8_prefix("রক্তের", 2), "রক");
    EXPECT_EQ(vhms::text::utf8_prefix("AB", 5), "AB");
    EXPECT_EQ(vhms::text::utf8_prefix("ABC", 0), "");
    // র, ক, the virama, ত, the space and A make six code points.
    EXPECT_EQ(vhms::text::utf8_length("রক্ত A"), 6u);
    // Only ASCII letters are upper-cased, and the Bengali is left unchanged.
    EXPECT_EQ(vhms::text::ascii_upper("srv-রক্ত-x1"), "SRV-রক্ত-X1");
    EXPECT_EQ(vhms::text::trim(" \t a b \r\n"), "a b");
}
