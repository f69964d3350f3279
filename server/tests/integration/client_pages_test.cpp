/*
 * Tests how the service serves the browser client: which page a patient address resolves to, and
 * how static files are delivered with Brotli compression, caching headers and ETag-based
 * conditional requests. Each test starts a TestService and talks to it over raw HTTP through
 * http_request. It is skipped when the test database is unavailable.
 */
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <regex>

#include "support/test_env.hpp"

namespace vhms::test {
namespace {

// The pages the service itself answers to browsers, beside what the catalogue resolves alone.
TEST(ClientPages, APatientAddressOpensPatient360) {
    if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
    TestService svc;
    const auto body = [&](const std::string& target) { return http_request(svc.port(), "GET", target).body; };
    // The reference pages are fetched first, and the cases compare whole bodies against them, so
    // the test does not depend on page content.
    const std::string preview = body("/app/patients/preview");
    const std::string directory = body("/app/patients");
    const std::string home = body("/");
    // Preview and directory must differ, or the cases could not tell which page an address
    // reached.
    ASSERT_NE(preview, directory);
    const struct {
        const char* target;
        const std::string& expected;
    } cases[] = {
        {"/app/patients/6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87", preview},
        {"/app/patients/6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87/", preview},
        {"/app/patients/6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87?tab=visits", preview},
        {"/app/patients/preview?id=6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87", preview},
        {"/app/patients/", directory},
        {"/app/patients/a/b", home},  // deeper addresses are nobody's
    };
    for (const auto& c : cases) EXPECT_EQ(body(c.target), c.expected) << c.target;
}

std::string unbrotli(const std::string& stream) {
    // One-shot decoding needs the output space up front, so a 64 MiB buffer (64 << 20 bytes) caps
    // the result.
    std::string out(64 << 20, '\0');
    // size goes in as the buffer's capacity and comes back as the decoded length, which is why the
    // buffer is resized after a successful decode.
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(stream.size(), reinterpret_cast<const std::uint8_t*>(stream.data()), &size,
                                reinterpret_cast<std::uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS)
        return "(not a Brotli stream)";
    out.resize(size);
    return out;
}

// The stored Brotli bytes go only to a browser that takes them, and they are the same file;
// each answer names its own representation by ETag and a browser holding it is told so.
TEST(ClientPages, BrotliWhereAcceptedAndConditionalRequests) {
    if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
    TestService svc;
    std::smatch script;
    const std::string home = http_request(svc.port(), "GET", "/").body;
    // The bundle's path is taken from the home page's script tag.
    ASSERT_TRUE(std::regex_search(home, script, std::regex(R"re(src="(/assets/[^"]+\.js)")re"))) << home;
    const std::string bundle = script[1];
    const auto get = [&](const std::string& target, std::vector<std::pair<std::string, std::string>> headers = {}) {
        return http_request(svc.port(), "GET", target, "", headers);
    };

    const HttpResult plain = get(bundle);
    ASSERT_EQ(plain.status, 200);
    EXPECT_EQ(plain.header("Content-Encoding"), "");
    EXPECT_EQ(plain.header("Content-Type"), "text/javascript");
    EXPECT_EQ(plain.header("Vary"), "Accept-Encoding");
    EXPECT_EQ(plain.header("Cache-Control"), "public, max-age=31536000, immutable");
    // None of these accepts br (q=0 declines it), so each gets the uncompressed bytes.
    for (const char* refused : {"gzip, deflate", "br;q=0", "identity"})
        EXPECT_EQ(get(bundle, {{"Accept-Encoding", refused}}).body, plain.body) << refused;

    const HttpResult br = get(bundle, {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_EQ(br.status, 200);
    EXPECT_EQ(br.header("Content-Encoding"), "br");
    EXPECT_EQ(br.header("Vary"), "Accept-Encoding");
    // The compressed body is smaller and decodes to exactly the plain bytes.
    EXPECT_LT(br.body.size(), plain.body.size());
    EXPECT_EQ(unbrotli(br.body), plain.body);
    ASSERT_FALSE(plain.header("ETag").empty());
    ASSERT_FALSE(br.header("ETag").empty());
    // Each encoding has its own ETag, so a cached copy of one is never taken for the other.
    EXPECT_NE(plain.header("ETag"), br.header("ETag"));

    const HttpResult page = get("/login");
    // Pages are revalidated on every load, while the bundle is cached for a year (31536000
    // seconds) as immutable.
    EXPECT_EQ(page.header("Cache-Control"), "no-cache");
    EXPECT_FALSE(page.header("Content-Security-Policy").empty());

    const struct {
        std::string target, accept_encoding, if_none_match;
        int status;
    } conditional[] = {
        {bundle, "", plain.header("ETag"), 304},
        {bundle, "br", br.header("ETag"), 304},
        {bundle, "br", "\"older\", " + br.header("ETag"), 304},
        {bundle, "", br.header("ETag"), 200},  // another representation
        {bundle, "", "\"older\"", 200},
        {"/login", "br", get("/login", {{"Accept-Encoding", "br"}}).header("ETag"), 304},
        {"/login", "", page.header("ETag"), 304},
        {"/", "", page.header("ETag"), 200},  // another file
    };
    for (const auto& c : conditional) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (!c.accept_encoding.empty()) headers.emplace_back("Accept-Encoding", c.accept_encoding);
        // The current ETag is fetched with the same Accept-Encoding, so the 304 answer can be
        // checked to carry it.
        const std::string current = get(c.target, headers).header("ETag");
        headers.emplace_back("If-None-Match", c.if_none_match);
        const HttpResult r = get(c.target, headers);
        EXPECT_EQ(r.status, c.status) << c.target << " " << c.if_none_match;
        EXPECT_EQ(r.header("ETag"), current) << c.target;
        if (c.status == 304) {
            // A 304 answer carries no body.
            EXPECT_TRUE(r.body.empty());
        }
    }

    // HEAD returns the headers a GET would get with br, but no body.
    const HttpResult head = http_request(svc.port(), "HEAD", bundle, "", {{"Accept-Encoding", "br"}});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Encoding"), "br");
    EXPECT_TRUE(head.body.empty());
}

}  // namespace
}  // namespace vhms::test
