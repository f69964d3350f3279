/*
 * Tests percent-decoding, which takes hex digits in either case and refuses a '%' not followed by
 * two hex digits. Also tests query lookup, which decodes values and returns an empty string for
 * both an empty and a missing parameter.
 */
#include <gtest/gtest.h>

#include "core/http/message.hpp"

TEST(HttpMessage, PercentDecoding) {
    std::string out;
    EXPECT_TRUE(vhms::http::percent_decode("%2Fapp%2fbilling", out));
    EXPECT_EQ(out, "/app/billing");
    for (const char* bad : {"%", "%2", "%zz", "a%g1"}) EXPECT_FALSE(vhms::http::percent_decode(bad, out)) << bad;
}

TEST(HttpMessage, QueryParameters) {
    vhms::http::Request req;
    req.query = "grant_type=password&next=%2Freset-password&empty=&flag";
    EXPECT_EQ(req.query_param("grant_type"), "password");
    EXPECT_EQ(req.query_param("next"), "/reset-password");
    EXPECT_EQ(req.query_param("empty"), "");
    EXPECT_EQ(req.query_param("missing"), "");
}
