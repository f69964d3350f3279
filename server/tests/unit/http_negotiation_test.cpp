/*
 * Tests the parsing of Accept-Encoding and If-None-Match header values.
 */
#include <gtest/gtest.h>

#include "core/http/negotiation.hpp"

namespace {

using vhms::http::accepts_coding;
using vhms::http::none_match_hits;

// Brotli is accepted when a "br" token, matched in any case but only as a whole word, or a "*"
// carries a q above zero. An explicit br;q=0 overrides "*". A q that is not a number, or is above
// 1, also refuses it.
TEST(HttpNegotiation, BrotliOnlyWhereTheBrowserTakesIt) {
    const struct {
        const char* accept_encoding;
        bool brotli;
    } cases[] = {
        {"gzip, deflate, br", true},
        {"gzip, deflate, br, zstd", true},
        {"BR", true},
        {"gzip;q=1.0, br;q=0.5", true},
        {"*", true},
        {"gzip, *;q=0.1", true},
        {"", false},
        {"gzip, deflate", false},
        {"identity", false},
        {"br;q=0", false},
        {"br; q=0.000", false},
        {"*, br;q=0", false},
        {"brotli", false},
        {"gzip;q=1, *;q=0", false},
        {"br;q=abc", false},
        {"br;q=2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(accepts_coding(c.accept_encoding, "br"), c.brotli) << c.accept_encoding;
}

// A hit needs the exact quoted tag somewhere in the list, or "*". A weak W/ tag compares by its
// quoted part, while a longer, suffixed or unquoted tag misses.
TEST(HttpNegotiation, IfNoneMatchNamesTheTag) {
    const struct {
        const char* if_none_match;
        bool hit;
    } cases[] = {
        {R"("abc")", true},
        {R"("x", "abc")", true},
        {R"(W/"abc")", true},
        {"*", true},
        {"", false},
        {R"("abcd")", false},
        {R"("abc-br")", false},
        {"abc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(none_match_hits(c.if_none_match, R"("abc")"), c.hit) << c.if_none_match;
}

}  // namespace
