/*
 * Tests the text helpers for the public site. js_trim and js_length trim and measure text the way
 * a browser script does: lengths are in UTF-16 code units. js_slice cuts text by those units.
 * clean_token_query tidies a token search, and is_plain_email accepts only plain ASCII addresses.
 */
#include <gtest/gtest.h>

#include "modules/public/public_input.hpp"

using namespace vhms::public_site;

// Trimming also removes the no-break space, the ideographic space and the BOM. Length counts
// UTF-16 units: a Bengali letter is one unit, and an emoji is a surrogate pair of two.
TEST(PublicText, TrimsAndMeasuresAsTheBrowserDoes) {
    const struct {
        const char* raw;
        const char* trimmed;
        std::size_t length;
    } cases[] = {
        {"  Rahim  ", "Rahim", 5},
        {"\xC2\xA0\xE3\x80\x80Karim\xEF\xBB\xBF", "Karim", 5},  // no-break, ideographic space, BOM
        {"\xE0\xA6\x95\xE0\xA6\xBE", "\xE0\xA6\x95\xE0\xA6\xBE", 2},  // Bengali: two units
        {"a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80", 3},                  // outside the BMP: two units
        {" \t\n", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(js_trim(c.raw), c.trimmed) << c.raw;
        EXPECT_EQ(js_length(js_trim(c.raw)), c.length) << c.raw;
    }
}

TEST(PublicText, SlicesWithoutSplittingACharacter) {
    EXPECT_EQ(js_slice("abcdef", 3), "abc");
    // The emoji takes units 2 and 3, so a limit of 2 keeps only "a" and never half of the pair.
    EXPECT_EQ(js_slice("a\xF0\x9F\x98\x80z", 2), "a");  // the pair does not fit in one unit
    EXPECT_EQ(js_slice("a\xF0\x9F\x98\x80z", 3), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(js_slice("\xE0\xA6\x95\xE0\xA6\xBE", 1), "\xE0\xA6\x95");
}

TEST(PublicText, CleansATokenQuery) {
    const std::pair<const char*, const char*> cases[] = {
        {" #a-01 ", "a-01"}, {"#", ""}, {"##5", "#5"}, {"12", "12"}, {"   ", ""},
    };
    // Only one leading '#' is dropped after trimming, so "##5" keeps "#5".
    for (const auto& [raw, want] : cases) EXPECT_EQ(clean_token_query(raw), want) << raw;
}

TEST(PublicText, RecognisesAPlainEmailAddress) {
    for (const char* good : {"a@b.co", "shirin.akter+opd@mail.example.com.bd", "x_y%z-1@sub-domain.org"})
        EXPECT_TRUE(is_plain_email(good)) << good;
    // The last label must be at least two letters, with no digits. Underscores in the domain,
    // empty labels, a trailing dot and non-ASCII letters are all refused.
    for (const char* bad : {"", "@b.com", "a@", "a@b", "a@b.c", "a@@b.com", "a@b.c0m", "a b@c.com", "a@b_c.com",
                            "a@.com", "a@b.com.", "\xE0\xA6\x95@b.com"})
        EXPECT_FALSE(is_plain_email(bad)) << bad;
}
