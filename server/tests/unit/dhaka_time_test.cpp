#include <gtest/gtest.h>

#include "core/dhaka_time.hpp"

using namespace std::chrono;

TEST(DhakaTime, BusinessDayTurnsAtDhakaMidnight) {
    // 2026-01-04 18:30 UTC is 00:30 on the 5th in Dhaka.
    const auto t = sys_days(2026y / January / 4) + 18h + 30min;
    EXPECT_EQ(vhms::dhaka_date_string(t), "2026-01-05");
    EXPECT_EQ(vhms::dhaka_date_string(t - 31min), "2026-01-04");
    EXPECT_EQ(vhms::dhaka_weekday(t), "MONDAY");
}

TEST(DhakaTime, WeekdayOfADateString) {
    EXPECT_EQ(vhms::dhaka_weekday("2026-01-05"), "MONDAY");
    EXPECT_EQ(vhms::dhaka_weekday("2026-12-15"), "TUESDAY");
    EXPECT_EQ(vhms::dhaka_weekday("2026-02-30"), "");
    EXPECT_EQ(vhms::dhaka_weekday("05-01-2026"), "");
}

TEST(DhakaTime, ParsesOnlyRealDays) {
    EXPECT_TRUE(vhms::parse_date("2028-02-29"));
    for (const char* bad : {"2027-02-29", "2026-13-01", "2026-1-05", "2026-01-05T00:00", "", "abcd-ef-gh"})
        EXPECT_FALSE(vhms::parse_date(bad)) << bad;
}
