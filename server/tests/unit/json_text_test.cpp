#include <gtest/gtest.h>

#include "core/db/json_rows.hpp"

namespace vhms::db {
namespace {

TEST(JsonText, StringsReadBackAsTheTextWritten) {
    for (const std::string& text : {std::string("MW-105"), std::string("say \"ok\" \\ done"), std::string("line\none\ttab"),
                                   std::string("\x01\x1f"), std::string("ক্লিনিং চলছে"), std::string()}) {
        std::string out = "[";
        append_json_string(out, text);
        out += "]";
        const Json parsed = Json::parse(out);
        EXPECT_EQ(parsed[0], text) << out;
    }
}

}  // namespace
}  // namespace vhms::db
