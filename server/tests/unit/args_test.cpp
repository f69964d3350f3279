#include "core/args.hpp"

#include <gtest/gtest.h>

#include "core/action_error.hpp"

namespace vhms {
namespace {

TEST(Args, AmountsAreTakaWithAtMostTwoDecimalsAndNeverNegative) {
    const struct {
        Json value;
        std::int64_t paisa;
    } accepted[] = {
        {0, 0},        {1200, 120000},    {1800.5, 180050},
        {19.99, 1999}, {"650.25", 65025}, {"7", 700},
        {"7.", 700},   {0.1, 10},         {999999999999.99, 99999999999999},
    };
    for (const auto& c : accepted) {
        const auto m = args::amount({{"dailyCharge", c.value}}, "dailyCharge");
        ASSERT_TRUE(m) << c.value;
        EXPECT_EQ(m->paisa(), c.paisa) << c.value;
    }
    for (const Json& value :
         {Json(12.345), Json(-1), Json(-0.0), Json("1,200"), Json("12.345"), Json(" 5"), Json("-5"), Json("1e3"),
          Json("."), Json(""), Json(true), Json::array(), Json(1e13), Json(0.1 + 0.2)}) {
        EXPECT_THROW(args::amount({{"dailyCharge", value}}, "dailyCharge"), ActionError) << value;
    }
    EXPECT_FALSE(args::amount({{"dailyCharge", nullptr}}, "dailyCharge"));
    EXPECT_FALSE(args::amount(Json::object(), "dailyCharge"));
}

TEST(Args, TrimmedTextReadsBlankAsAbsentAndCountsCharacters) {
    const struct {
        Json value;
        std::optional<std::string> read;
    } cases[] = {
        {"  MW-105 ", "MW-105"}, {"\t\n", std::nullopt}, {"", std::nullopt},
        {nullptr, std::nullopt}, {"ক্লিনিং", "ক্লিনিং"},  // 7 characters in 21 bytes: within a limit of 8
    };
    for (const auto& c : cases)
        EXPECT_EQ(args::trimmed_text({{"v", c.value}}, "v", "Value", 8), c.read) << c.value;
    EXPECT_THROW(args::trimmed_text({{"v", "ABCDEFGHI"}}, "v", "Value", 8), ActionError);
    EXPECT_THROW(args::trimmed_text({{"v", std::string("A\0B", 3)}}, "v", "Value", 8), ActionError);
    EXPECT_THROW(args::trimmed_text({{"v", 5}}, "v", "Value", 8), ActionError);
}

}  // namespace
}  // namespace vhms
