/*
 * Checks the guard that limits how deeply JSON arrays and objects may nest, and the request-body
 * parser that relies on it. A parameterised suite passes each DepthCase's text to
 * json_depth_within and compares the answer with its expected flag, printing the case name on
 * failure. A plain test checks that parse_request_json returns a value for a well-formed, shallow
 * body and an empty result for malformed or very deep input.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json_input.hpp"

namespace {

// Puts depth openers before depth closers, so nested(3) is "[[[]]]" and its nesting depth equals
// depth.
std::string nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

struct DepthCase {
    const char* name;
    std::string text;
    bool within;
};

class JsonDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, Is) { EXPECT_EQ(vhms::json_depth_within(GetParam().text), GetParam().within) << GetParam().name; }

// Together the cases set the counting rules. Depth exactly at kMaxJsonDepth passes. Objects and
// arrays share one count. Depth falls back between siblings. Brackets inside string literals are
// ignored, even after an escaped quote. An escaped backslash ends the string. Stray closers never
// push the count below zero.
INSTANTIATE_TEST_SUITE_P(Input, JsonDepth, testing::Values(
    DepthCase{"flat object", R"({"a":1,"b":[1,2,3]})", true},
    DepthCase{"exactly the limit", nested(vhms::kMaxJsonDepth), true},
    DepthCase{"one level too deep", nested(vhms::kMaxJsonDepth + 1), false},
    DepthCase{"objects count too", "{\"a\":" + nested(vhms::kMaxJsonDepth) + "}", false},
    DepthCase{"siblings do not add up", nested(40) + "," + nested(40), true},
    DepthCase{"brackets inside strings are text", "{\"a\":\"" + std::string(500, '[') + "\"}", true},
    DepthCase{"an escaped quote keeps the string open", "[\"\\\"" + std::string(500, '{') + "\"]", true},
    DepthCase{"an escaped backslash closes it", "[\"\\\\\"," + nested(200) + "]", false},
    DepthCase{"unbalanced closers never go below zero", std::string(100, ']') + nested(vhms::kMaxJsonDepth), true},
    DepthCase{"a hundred thousand levels", nested(100'000), false}));

TEST(JsonInput, ParsesOnlyWellFormedAndShallowBodies) {
    EXPECT_EQ(vhms::parse_request_json(R"({"limit":5})").value()["limit"], 5);
    // The body nested 100,000 deep is refused just as the two malformed bodies are, so the caller
    // gets an empty result and no exception.
    for (const std::string& bad : {std::string("{not json"), std::string("[1,"), nested(100'000)})
        EXPECT_FALSE(vhms::parse_request_json(bad)) << bad.substr(0, 20);
}

}  // namespace
