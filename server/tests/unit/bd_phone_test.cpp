#include <gtest/gtest.h>

#include "core/bd_phone.hpp"

TEST(BdPhone, Normalizes) {
    const std::pair<const char*, const char*> cases[] = {
        {"+880 1712-345678", "01712345678"}, {"1712345678", "01712345678"}, {"01712345678", "01712345678"},
        {"8801712345678", "01712345678"},    {"(017) 1234 5678", "01712345678"}, {"", ""},
        {"880171234", "0171234"},            {"12345", "12345"},
    };
    for (const auto& [raw, want] : cases) EXPECT_EQ(vhms::normalize_bd_phone(raw), want) << raw;
}

TEST(BdPhone, ValidatesTheMobileForm) {
    EXPECT_TRUE(vhms::is_valid_normalized_bd_phone("01712345678"));
    EXPECT_TRUE(vhms::is_valid_normalized_bd_phone("01312345678"));
    for (const char* bad : {"01212345678", "0171234567", "017123456789", "02712345678", "0171234567a", ""})
        EXPECT_FALSE(vhms::is_valid_normalized_bd_phone(bad)) << bad;
}

TEST(BdPhone, DisplaysFiveDashSix) {
    EXPECT_EQ(vhms::format_bd_phone_display("01712345678"), "01712-345678");
    EXPECT_EQ(vhms::format_bd_phone_display("+8801712345678"), "+8801712345678");
}
