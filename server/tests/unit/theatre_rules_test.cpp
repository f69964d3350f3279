#include <gtest/gtest.h>

#include "modules/theatre/booking_rules.hpp"

namespace vhms::theatre {
namespace {

// parse_instant needs a "T", a time and an offset of the form +HH:MM or Z, and it turns the value
// into UTC. Fractional seconds and missing seconds are accepted. A space instead of "T", Feb 30,
// hour 24, a missing offset and "+6" are refused.
TEST(TheatreRules, InstantsReadWithTheirOffsetAndRefuseAnythingLoose) {
    const auto dhaka = parse_instant("2030-01-05T09:00:00+06:00");
    ASSERT_TRUE(dhaka);
    EXPECT_EQ(format_instant(*dhaka), "2030-01-05T03:00:00Z");
    EXPECT_EQ(parse_instant("2030-01-05T03:00:00.123Z"), dhaka);
    EXPECT_EQ(parse_instant("2030-01-05T03:00Z"), dhaka);
    for (const char* bad : {"2030-01-05 03:00:00Z", "2030-02-30T03:00:00Z", "2030-01-05T24:00:00Z", "2030-01-05T03:00:00",
                            "2030-01-05T03:00:00+6", "tomorrow"})
        EXPECT_FALSE(parse_instant(bad)) << bad;
}

}  // namespace
}  // namespace vhms::theatre
