/*
 * Tests how resolve maps a request path to a catalogue entry. Query and fragment are cut, percent
 * escapes decoded, clean URLs tried with .html or /index.html, and unmatched paths served the home
 * page. Malformed escapes or invalid UTF-8 give no entry and a non-empty failure, and
 * Catalogue::find matches keys exactly.
 */
#include <gtest/gtest.h>

#include "catalogue/serve.hpp"
#include "fixture.hpp"
#include "memory_catalogue.hpp"

namespace {

using vhms::catalogue::fixture_catalogue;
using vhms::catalogue::resolve;

struct PathCase {
    const char* request;
    const char* key;
};

class Resolves : public testing::TestWithParam<PathCase> {};

TEST_P(Resolves, ToTheExpectedEntry) {
    const auto resolved = resolve(fixture_catalogue(), GetParam().request);
    // ASSERT stops before entry is dereferenced below, and prints the resolver's reason when there
    // is no entry.
    ASSERT_NE(resolved.entry, nullptr) << resolved.failure;
    EXPECT_EQ(resolved.entry->key, GetParam().key);
}

// Matching is exact after decoding. Case differences, a doubled slash, '..' and a NUL byte all
// miss and fall back to the home page, while an encoded slash counts as a real one.
INSTANTIATE_TEST_SUITE_P(Catalogue, Resolves, testing::Values(
    // the home page
    PathCase{"/", "/index.html"},
    PathCase{"", "/index.html"},
    PathCase{"/index.html", "/index.html"},
    PathCase{"/?utm=x", "/index.html"},
    // clean URLs and one trailing slash
    PathCase{"/login", "/login.html"},
    PathCase{"/login/", "/login.html"},
    PathCase{"/login.html", "/login.html"},
    PathCase{"/app/billing", "/app/billing.html"},
    PathCase{"/app/billing/", "/app/billing.html"},
    PathCase{"/app/billing/reconciliation", "/app/billing/reconciliation.html"},
    PathCase{"/docs", "/docs/index.html"},
    PathCase{"/docs/", "/docs/index.html"},
    // query and fragment do not take part
    PathCase{"/app/billing.txt?_rsc=abc", "/app/billing.txt"},
    PathCase{"/login?next=/app/billing", "/login.html"},
    PathCase{"/login#top", "/login.html"},
    PathCase{"/login/?a=b#c", "/login.html"},
    // percent-decoding
    PathCase{"/with%20space.txt", "/with space.txt"},
    PathCase{"/%E0%A6%A1%E0%A6%BE%E0%A6%95.txt", "/\xE0\xA6\xA1\xE0\xA6\xBE\xE0\xA6\x95.txt"},
    PathCase{"/%6c%6F%67%69%6e", "/login.html"},
    PathCase{"/assets%2Fmain-abc.js", "/assets/main-abc.js"},
    // the not-found page only by its own path; unknown addresses get the home page
    PathCase{"/404.html", "/404.html"},
    PathCase{"/no/such/page", "/index.html"},
    PathCase{"/app/patients/123", "/index.html"},
    PathCase{"/LOGIN", "/index.html"},
    PathCase{"/login//", "/index.html"},
    PathCase{"//login", "/index.html"},
    PathCase{"/%00", "/index.html"},
    PathCase{"/../login.html", "/index.html"},
    // hidden files are not shipped, .well-known is
    PathCase{"/.DS_Store", "/index.html"},
    PathCase{"/.cache/x.js", "/index.html"},
    PathCase{"/.well-known/security.txt", "/.well-known/security.txt"}));

class RefusesToResolve : public testing::TestWithParam<const char*> {};

TEST_P(RefusesToResolve, WithAReason) {
    const auto resolved = resolve(fixture_catalogue(), GetParam());
    EXPECT_EQ(resolved.entry, nullptr);
    EXPECT_FALSE(resolved.failure.empty());
}

// Each is refused either at the escape level, as a lone or short % or non-hex digits, or after
// decoding, when the bytes are not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(Catalogue, RefusesToResolve, testing::Values(
    "/%", "/%4", "/%zz", "/login%2", "/%%41",
    "/%C3%28",        // broken two-byte sequence
    "/%C0%AF",        // overlong "/"
    "/%ED%A0%80",     // surrogate
    "/%F4%90%80%80",  // above U+10FFFF
    "/%FF",
    "/%E0%A6"));      // truncated

TEST(Resolve, FailsWhenTheCatalogueHasNoHomePage) {
    // view() returns a Catalogue over memory's own vectors, so memory must outlive catalogue.
    const vhms::test::MemoryCatalogue memory({{"/login.html", "<p>login</p>"}});
    const auto catalogue = memory.view();
    EXPECT_EQ(resolve(catalogue, "/login").entry->key, "/login.html");
    // With no /index.html to fall back on, an unknown path resolves to no entry.
    EXPECT_EQ(resolve(catalogue, "/elsewhere").entry, nullptr);
}

TEST(Catalogue, FindsOnlyExactKeys) {
    const auto& catalogue = fixture_catalogue();
    ASSERT_NE(catalogue.find("/login.html"), nullptr);
    EXPECT_EQ(catalogue.find("login.html"), nullptr);
    EXPECT_EQ(catalogue.find("/login"), nullptr);
    EXPECT_EQ(catalogue.find("/login.html "), nullptr);
    EXPECT_EQ(catalogue.find(""), nullptr);
    // Pointer equality shows find returns the stored entry itself, and that no earlier entry
    // shares its key.
    for (const auto& entry : catalogue.entries) EXPECT_EQ(catalogue.find(entry.key), &entry);
}

}  // namespace
