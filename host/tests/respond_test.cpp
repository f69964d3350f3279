/*
 * Checks what respond() returns for requests against the fixture catalogue: status, body and
 * headers. Several spellings of one address must give the same page, and an unknown route gets the
 * index page rather than the 404 page. Each shipped file must come back with its content type and
 * shared headers. Malformed escapes and damaged compressed entries must produce 500 answers that
 * still carry the allow-origin header and leave other entries readable. The recorded size must
 * match a stream's decoded length exactly. The whole fixture directory must round-trip through the
 * catalogue with no entry missing and none extra.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "catalogue/serve.hpp"
#include "fixture.hpp"
#include "memory_catalogue.hpp"

namespace {

using namespace vhms::catalogue;
using vhms::test::MemoryCatalogue;
using vhms::test::read_fixture;

// Every path in a group must give status 200 and the same body, HTML type and
// Content-Security-Policy as the group's first path. A query string, a trailing slash, a ".html"
// suffix and a directory's index.html all name one page, and the empty path and unknown routes
// land on the root page.
TEST(Respond, SamePageForEverySpellingOfItsAddress) {
    const auto& catalogue = fixture_catalogue();
    const std::vector<std::vector<const char*>> groups = {
        {"/", "/index.html", "", "/?x=1", "/no/such/page", "/app/patients/123"},
        {"/login", "/login/", "/login.html", "/login?next=%2Fapp"},
        {"/app/billing", "/app/billing/", "/app/billing.html"},
        {"/docs", "/docs/", "/docs/index.html"},
    };
    for (const auto& group : groups) {
        const Response first = respond(catalogue, group.front());
        EXPECT_EQ(first.status, 200);
        for (const char* path : group) {
            const Response r = respond(catalogue, path);
            EXPECT_EQ(r.status, 200) << path;
            EXPECT_EQ(r.body, first.body) << path;
            EXPECT_EQ(r.header("Content-Type"), "text/html") << path;
            EXPECT_EQ(r.header("Content-Security-Policy"), first.header("Content-Security-Policy")) << path;
        }
    }
    // An unknown route is answered with the index page under status 200, not with the 404 page.
    EXPECT_EQ(respond(catalogue, "/no/such/page").body, read_fixture("/index.html"));
    EXPECT_NE(respond(catalogue, "/no/such/page").body, read_fixture("/404.html"));
}

// One table row: the request path, the fixture file whose bytes must come back, the expected
// Content-Type, and whether a Content-Security-Policy header is expected (only the HTML rows
// expect one).
struct ServedCase {
    const char* request;
    const char* file;
    const char* type;
    bool has_policy;
};

class Serves : public testing::TestWithParam<ServedCase> {};

// This asks for "content-type" in lowercase while other tests ask for "Content-Type", so both pass
// only if header() matches names whatever their case.
TEST_P(Serves, TheFileWithItsTypeAndHeaders) {
    const auto& c = GetParam();
    const Response r = respond(fixture_catalogue(), c.request);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, read_fixture(c.file));
    EXPECT_EQ(r.header("content-type"), c.type);
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "vhms://app");
    EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(!r.header("Content-Security-Policy").empty(), c.has_policy);
}

// A query string is dropped from a .txt request, and "/with%20space.txt" is percent-decoded to the
// file with a space. Both .bin files share an extension yet get different types (image/png and
// octet-stream), so the type is not taken from the extension alone.
INSTANTIATE_TEST_SUITE_P(Fixture, Serves, testing::Values(
    ServedCase{"/app/billing.txt?_rsc=abc", "/app/billing.txt", "text/plain", false},
    ServedCase{"/looks-like-a-page.txt", "/looks-like-a-page.txt", "text/plain", false},
    ServedCase{"/login", "/login.html", "text/html", true},
    ServedCase{"/404.html", "/404.html", "text/html", true},
    ServedCase{"/assets/main-abc.js", "/assets/main-abc.js", "text/javascript", false},
    ServedCase{"/assets/chunk.mjs", "/assets/chunk.mjs", "text/javascript", false},
    ServedCase{"/assets/style.css", "/assets/style.css", "text/css", false},
    ServedCase{"/icons/icon.svg", "/icons/icon.svg", "image/svg+xml", false},
    ServedCase{"/sitemap.xml", "/sitemap.xml", "text/xml", false},
    ServedCase{"/logo.png", "/logo.png", "image/png", false},
    ServedCase{"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon", false},
    ServedCase{"/icons/mislabelled.bin", "/icons/mislabelled.bin", "image/png", false},
    ServedCase{"/fonts/noto.woff2", "/fonts/noto.woff2", "font/woff2", false},
    ServedCase{"/fonts/plain.woff", "/fonts/plain.woff", "font/woff", false},
    ServedCase{"/manifest.webmanifest", "/manifest.webmanifest", "application/manifest+json", false},
    ServedCase{"/health.json", "/health.json", "application/json", false},
    ServedCase{"/data.bin", "/data.bin", "application/octet-stream", false},
    ServedCase{"/robots.txt", "/robots.txt", "text/plain", false},
    ServedCase{"/with%20space.txt", "/with space.txt", "text/plain", false}));

// With allow_origin set, the header carries that value even on the 500 answer for a bad escape.
// With it emptied, no Access-Control-Allow-Origin header is sent at all, not even an empty one.
TEST(Respond, AllowOriginFollowsTheOptions) {
    ServeOptions options;
    options.allow_origin = "http://127.0.0.1:8080";
    EXPECT_EQ(respond(fixture_catalogue(), "/", options).header("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    EXPECT_EQ(respond(fixture_catalogue(), "/%zz", options).header("Access-Control-Allow-Origin"),
              "http://127.0.0.1:8080");
    options.allow_origin = {};
    for (const auto* path : {"/", "/%zz"}) {
        const Response r = respond(fixture_catalogue(), path, options);
        for (const auto& [name, value] : r.headers) EXPECT_NE(name, "Access-Control-Allow-Origin") << path;
    }
}

TEST(Respond, BadRequestPathsAnswer500) {
    // Paths whose escapes are incomplete, not hex, or decode to byte sequences respond() refuses.
    for (const char* path : {"/%", "/%zz", "/%C3%28", "/%ED%A0%80", "/login%C0%AF"}) {
        const Response r = respond(fixture_catalogue(), path);
        EXPECT_EQ(r.status, 500) << path;
        // The error answer is plain text with a charset, keeps the allow-origin header, carries no
        // policy and has a non-empty body.
        EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8") << path;
        EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "vhms://app") << path;
        EXPECT_TRUE(r.header("Content-Security-Policy").empty()) << path;
        EXPECT_FALSE(r.body.empty());
    }
}

// A named way to damage one compressed stream in place; the name is what PrintTo shows for each
// instance.
struct Damage {
    const char* name;
    void (*apply)(std::string& stream);
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class CorruptEntry : public testing::TestWithParam<Damage> {};

TEST_P(CorruptEntry, Answers500AndLeavesOtherEntriesAlone) {
    std::string page = "<!doctype html><title>x</title>";
    for (int i = 0; i < 200; ++i) page += "<p>line " + std::to_string(i) + "</p>\n";
    MemoryCatalogue memory({{"/index.html", page}, {"/login.html", page + "<p>login</p>"}});
    // Only the login entry's stored bytes are altered; the index entry keeps its original stream.
    GetParam().apply(memory.compressed("/login.html"));
    memory.refresh();
    const auto catalogue = memory.view();

    // The damaged stream must fail to decode, the page it backs must answer 500, and the untouched
    // root page must still decode to the exact original bytes.
    EXPECT_FALSE(decompress(*catalogue.find("/login.html")).has_value());
    const Response r = respond(catalogue, "/login");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "vhms://app");
    EXPECT_EQ(respond(catalogue, "/").status, 200);
    EXPECT_EQ(respond(catalogue, "/").body, page);
}

INSTANTIATE_TEST_SUITE_P(Respond, CorruptEntry, testing::Values(
    Damage{"empty", [](std::string& s) { s.clear(); }},
    Damage{"truncated", [](std::string& s) { s.resize(s.size() / 2); }},
    Damage{"one byte flipped", [](std::string& s) { s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 0x5A); }},
    Damage{"garbage", [](std::string& s) { s.assign(s.size(), '\xFF'); }},
    Damage{"trailing bytes", [](std::string& s) { s += "extra"; }},
    Damage{"another file's stream", [](std::string& s) {
        // A well-formed stream of five bytes, which does not match the size recorded for the login
        // page.
        s = MemoryCatalogue({{"/x", "short"}}).compressed("/x");
    }}));

// Only the exact size decodes. For 5000 bytes, a recorded 4999 and a recorded 5001 both fail and
// 5000 succeeds, so both shorter and longer records are rejected.
TEST(Respond, EntryLongerThanRecordedIsCorrupt) {
    // The recorded size bounds what the decoder may write.
    MemoryCatalogue memory({{"/index.html", std::string(5000, 'a')}});
    auto catalogue = memory.view();
    // A copy of the entry, so changing its size leaves the catalogue's own entry as it was.
    Entry shortened = *catalogue.find("/index.html");
    shortened.size = 4999;
    EXPECT_FALSE(decompress(shortened).has_value());
    shortened.size = 5001;
    EXPECT_FALSE(decompress(shortened).has_value());
    shortened.size = 5000;
    EXPECT_EQ(decompress(shortened), std::string(5000, 'a'));
}

// Overwriting the first byte of one answer's body must not show up in a later answer for the same
// file.
TEST(Respond, DecompressesIntoAFreshBufferEachTime) {
    const Response a = respond(fixture_catalogue(), "/assets/main-abc.js");
    Response b = respond(fixture_catalogue(), "/assets/main-abc.js");
    ASSERT_EQ(a.body, b.body);
    b.body[0] = '#';
    EXPECT_EQ(respond(fixture_catalogue(), "/assets/main-abc.js").body, a.body);
}

// Every shipped file comes back byte for byte, and nothing else is in the catalogue.
TEST(RoundTrip, EveryFixtureFileDecompressesToItsExactBytes) {
    namespace fs = std::filesystem;
    const auto& catalogue = fixture_catalogue();
    std::set<std::string> on_disk;
    for (auto it = fs::recursive_directory_iterator(vhms::test::fixture_dir()); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        // A dot-named directory or file is skipped along with everything under it; ".well-known"
        // is the one dot name that is kept.
        if (name[0] == '.' && name != ".well-known") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        // The catalogue key is "/" plus the path relative to the fixture directory, with forward
        // slashes on every platform.
        const std::string key = "/" + fs::relative(it->path(), vhms::test::fixture_dir()).generic_string();
        on_disk.insert(key);
        const Entry* entry = catalogue.find(key);
        ASSERT_NE(entry, nullptr) << key;
        const auto bytes = decompress(*entry);
        ASSERT_TRUE(bytes.has_value()) << key;
        EXPECT_EQ(*bytes, read_fixture(key)) << key;
        // The size recorded in the entry must equal the decoded length.
        EXPECT_EQ(entry->size, bytes->size()) << key;
    }
    std::set<std::string> in_catalogue;
    for (const auto& e : catalogue.entries) in_catalogue.insert(std::string(e.key));
    // Comparing the two sets finds both files missing from the catalogue and catalogue entries
    // with no file on disk.
    EXPECT_EQ(in_catalogue, on_disk);
    EXPECT_EQ(catalogue.find("/.DS_Store"), nullptr);
    EXPECT_EQ(catalogue.find("/.cache/x.js"), nullptr);
    EXPECT_NE(catalogue.find("/.well-known/security.txt"), nullptr);
}

}  // namespace
