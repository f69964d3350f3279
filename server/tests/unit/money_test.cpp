/*
 * Checks Money, an amount stored as a whole count of paisa (hundredths of a taka). Covered are
 * parsing decimal text with half-up rounding, reading doubles without binary error, writing
 * two-decimal text, and rounding to whole taka.
 */
#include <gtest/gtest.h>

#include "core/money.hpp"

using vhms::Money;

// Rounding happens once, at the third decimal: 12.345 gives 1235 but 12.3449 gives 1234, with no
// stepwise carry. Halves round away from zero, so -0.005 gives -1. Surrounding blanks, a leading
// plus and a bare leading point are accepted.
TEST(Money, ParsesDecimalTakaHalfUpToThePaisa) {
    const struct {
        const char* text;
        std::int64_t paisa;
    } cases[] = {
        {"0", 0},          {"1250", 125000},   {"12.5", 1250},   {"12.50", 1250},  {"12.345", 1235},
        {"12.344", 1234},  {"12.3449", 1234},  {"-3.5", -350},   {"-0.005", -1},   {".5", 50},
        {" 7 ", 700},      {"+2", 200},        {"999999999999.99", 99999999999999},
    };
    for (const auto& c : cases) {
        const auto m = Money::parse(c.text);
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->paisa(), c.paisa) << c.text;
    }
}

TEST(Money, RefusesWhatIsNotAnAmount) {
    // "1000000000000" has a thirteen-digit integer part and is refused, while twelve digits
    // ("999999999999.99") parse. Exponent notation and a currency sign are refused too.
    for (const char* text : {"", "-", ".", "1.2.3", "12a", "1e5", "1000000000000", "৳5"})
        EXPECT_FALSE(Money::parse(text)) << text;
}

TEST(Money, ReadsJsonNumbersWithoutBinaryNoise) {
    // In binary, 0.1 + 0.2 and 1.005 are not exact decimals. The expected 30 and 101 paisa are
    // their decimal readings. A non-finite double gives an empty result.
    EXPECT_EQ(Money::from_double(0.1 + 0.2)->paisa(), 30);
    EXPECT_EQ(Money::from_double(1.005)->paisa(), 101);
    EXPECT_EQ(Money::from_double(19.99)->paisa(), 1999);
    EXPECT_FALSE(Money::from_double(1.0 / 0.0));
}

TEST(Money, WritesNumericTextAndRoundsToWholeTaka) {
    EXPECT_EQ(Money::from_paisa(125050).to_string(), "1250.50");
    EXPECT_EQ(Money::from_paisa(-5).to_string(), "-0.05");
    // Rounding to taka goes half away from zero: 12.49 taka becomes 12, 12.50 becomes 13 and
    // -12.50 becomes -13.
    EXPECT_EQ(Money::from_paisa(1249).rounded_to_taka().paisa(), 1200);
    EXPECT_EQ(Money::from_paisa(1250).rounded_to_taka().paisa(), 1300);
    EXPECT_EQ(Money::from_paisa(-1250).rounded_to_taka().paisa(), -1300);
}
