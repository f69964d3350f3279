/*
 * Round-trip checks for the JSON writers. Text from append_json_string or json_text must parse
 * back through Json::parse to the value written. A raw_json fragment is copied into the output
 * exactly as given, at any position in the tree.
 */
#include <gtest/gtest.h>

#include "core/json_text.hpp"

namespace vhms {
namespace {

TEST(JsonText, StringsReadBackAsTheTextWritten) {
    // The strings cover quotes and backslashes, newline and tab, the control bytes 0x01 and 0x1f,
    // multi-byte UTF-8 text and the empty string.
    for (const std::string& text : {std::string("MW-105"), std::string("say \"ok\" \\ done"), std::string("line\none\ttab"),
                                   std::string("\x01\x1f"), std::string("ক্লিনিং চলছে"), std::string()}) {
        // append_json_string writes a bare JSON string, so the test wraps it in an array to get a
        // complete document and reads it back as parsed[0].
        std::string out = "[";
        append_json_string(out, text);
        out += "]";
        const Json parsed = Json::parse(out);
        EXPECT_EQ(parsed[0], text) << out;
    }
}

TEST(JsonText, AnswersReadBackAsTheValuesWritten) {
    const Json values[] = {
        nullptr, true, false, 0, -42, 18446744073709551615ull, 1234.5, 0.1, 1e-7, "টাকা \"৳\"",
        Json::array(), Json::object(),
        {{"success", true}, {"data", {{"rows", {1, "two", nullptr, {{"nested", {3.25, false}}}}}, {"total", 3}}}},
    };
    for (const Json& value : values) EXPECT_EQ(Json::parse(json_text(value)), value) << value.dump();
}

TEST(JsonText, RawTextIsWrittenAsItStandsWhereverItSits) {
    const Json answer = {{"success", true}, {"data", {{"doctors", raw_json(R"([{"id":"a","fee":500.5}])")}, {"n", 1}}}};
    // The expected text puts "data" before "success" and "doctors" before "n", so object keys come
    // out in sorted order. The raw fragment keeps its own spelling, including 500.5.
    EXPECT_EQ(json_text(answer), R"({"data":{"doctors":[{"id":"a","fee":500.5}],"n":1},"success":true})");
    EXPECT_EQ(json_text(raw_json("[]")), "[]");
}

}  // namespace
}  // namespace vhms
