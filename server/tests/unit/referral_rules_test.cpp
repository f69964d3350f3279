/*
 * Tests the referral arithmetic. Rates are stored as whole hundredths of a percent, commissions
 * are rounded to the paisa, and agent and settlement numbers are padded.
 */
#include <gtest/gtest.h>

#include "modules/referrals/referral_rules.hpp"

namespace vhms::referrals {
namespace {

TEST(ReferralRules, RatesAreWholeHundredthsOfAPercentBetweenOneAndForty) {
    struct Case {
        double percent;
        std::optional<std::int64_t> hundredths;
    } cases[] = {{1, 100}, {7.5, 750}, {40, 4000}, {12.25, 1225}, {0, std::nullopt}, {0.99, std::nullopt},
                 {40.5, std::nullopt}, {41, std::nullopt}, {10.125, std::nullopt}, {-5, std::nullopt}};
    // A rate must be between 1 and 40 percent and a whole number of hundredths: 10.125 would be
    // 1012.5 hundredths, so it is refused.
    for (const auto& c : cases) EXPECT_EQ(rate_from_percent(c.percent), c.hundredths) << c.percent;
    EXPECT_EQ(rate_text(750), "7.50");
    EXPECT_EQ(rate_from_text("12.25"), 1225);
}

TEST(ReferralRules, TheCommissionRoundsHalfAPaisaUp) {
    struct Case {
        const char* base;
        std::int64_t rate;
        const char* amount;
    } cases[] = {{"4500", 1000, "450.00"}, {"111", 750, "8.33"}, {"0.07", 750, "0.01"},
                 {"0.06", 750, "0.00"}, {"0", 4000, "0.00"}, {"-10", 1000, "0.00"},
                 {"999999999.99", 4000, "400000000.00"}};
    // 111 × 7.50% = 8.325, which rounds half up to 8.33. 0.07 × 7.50% is 0.525 paisa, which rounds
    // to 0.01, while 0.06 gives 0.45 paisa, which rounds to 0.00. A negative base gives zero.
    for (const auto& c : cases)
        EXPECT_EQ(commission_on(*Money::parse(c.base), c.rate).to_string(), c.amount) << c.base << " at " << c.rate;
}

TEST(ReferralRules, NumbersKeepTheirWidthUntilTheSeriesOutgrowsIt) {
    // Padding is five digits, and a longer number is kept whole.
    EXPECT_EQ(format_agent_code(42), "REF-00042");
    EXPECT_EQ(format_agent_code(123456), "REF-123456");
    EXPECT_EQ(format_settlement_number("2026", 7), "RCS-2026-00007");
}

}  // namespace
}  // namespace vhms::referrals
