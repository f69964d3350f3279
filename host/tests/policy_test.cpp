/*
 * Tests how the content security policy is built from four pieces. kPagePolicy is the fixed text.
 * backend_origin reduces a backend address to an http origin or nothing. add_sources appends
 * sources to one directive. csp_header combines these with the catalogue's script hashes and a
 * page's inline hashes. Expected headers hash fixture files with the builder's csp_hash, so they
 * come from the same inputs the catalogue was built from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder.hpp"
#include "catalogue/serve.hpp"
#include "fixture.hpp"

namespace {

using namespace vhms::catalogue;
using vhms::catalogue_builder::csp_hash;
using vhms::test::read_fixture;

TEST(PagePolicy, IsTheConfiguredText) {
    EXPECT_EQ(kPagePolicy,
              "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: https:; connect-src 'self' https: wss:;");
    EXPECT_EQ(kPagePolicy.size(), 149u);
}

struct OriginCase {
    const char* url;
    const char* origin;
};

class BackendOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(BackendOrigin, Is) { EXPECT_EQ(backend_origin(GetParam().url), GetParam().origin) << GetParam().url; }

// Only plain http addresses give an origin, lower-cased with path and query dropped and the port
// kept. https gives nothing because the policy already allows it. Spaces, ';', quotes, user parts,
// an empty, non-numeric or over-65535 port, or a broken bracketed IPv6 host give the empty string.
INSTANTIATE_TEST_SUITE_P(Policy, BackendOrigin, testing::Values(
    OriginCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
    OriginCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
    OriginCase{"http://127.0.0.1:8080/api/v1?x=1", "http://127.0.0.1:8080"},
    OriginCase{"HTTP://Server.Hospital.LAN:18080", "http://server.hospital.lan:18080"},
    OriginCase{"http://vhms-server", "http://vhms-server"},
    OriginCase{"http://[::1]:8080/", "http://[::1]:8080"},
    OriginCase{"http://[fe80::1]", "http://[fe80::1]"},
    // already allowed by "https:"
    OriginCase{"https://vhms.example.org", ""},
    // nothing that is not a plain http address may reach the policy text
    OriginCase{"", ""},
    OriginCase{"http://", ""},
    OriginCase{"ftp://files.example", ""},
    OriginCase{"ws://127.0.0.1:8080", ""},
    OriginCase{"127.0.0.1:8080", ""},
    OriginCase{"http://a b", ""},
    OriginCase{"http://x;script-src *", ""},
    OriginCase{"http://x'unsafe-eval'", ""},
    OriginCase{"http://user:pw@host", ""},
    OriginCase{"http://host:", ""},
    OriginCase{"http://host:80a", ""},
    OriginCase{"http://host:99999", ""},
    OriginCase{"http://host:123456", ""},
    OriginCase{"http://[::1", ""},
    OriginCase{"http://[]:80", ""},
    OriginCase{"http://[::1]x", ""},
    OriginCase{"http://*", ""}));

struct AddCase {
    const char* name;
    const char* policy;
    const char* directive;
    std::vector<std::string_view> sources;
    const char* expected;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddSources : public testing::TestWithParam<AddCase> {};

TEST_P(AddSources, Gives) {
    const auto& c = GetParam();
    EXPECT_EQ(add_sources(c.policy, c.directive, c.sources), c.expected);
}

// Directive names match case-insensitively and as whole names, and only the first occurrence is
// extended. New sources go after its last value, ahead of any blanks before ';'. A missing
// directive is appended as a new one ending in ';', and an empty list leaves the policy unchanged.
INSTANTIATE_TEST_SUITE_P(Policy, AddSources, testing::Values(
    AddCase{"middle", "default-src 'self'; script-src 'self'; img-src data:;", "script-src", {"'sha256-A'", "'sha256-B'"},
            "default-src 'self'; script-src 'self' 'sha256-A' 'sha256-B'; img-src data:;"},
    AddCase{"last with semicolon", "a x; connect-src 'self' https:;", "connect-src", {"http://h:1"},
            "a x; connect-src 'self' https: http://h:1;"},
    AddCase{"last without semicolon", "a x; script-src 'self'", "script-src", {"'sha256-A'"},
            "a x; script-src 'self' 'sha256-A'"},
    AddCase{"spaces before semicolon", "script-src 'self'  ; b y", "script-src", {"'sha256-A'"},
            "script-src 'self' 'sha256-A'  ; b y"},
    AddCase{"name case", "Script-Src 'self';", "script-src", {"'sha256-A'"}, "Script-Src 'self' 'sha256-A';"},
    AddCase{"only the first of repeats", "script-src 'a'; script-src 'b';", "script-src", {"'c'"},
            "script-src 'a' 'c'; script-src 'b';"},
    AddCase{"prefix of another name", "script-src-elem 'a'; script-src 'b';", "script-src", {"'c'"},
            "script-src-elem 'a'; script-src 'b' 'c';"},
    AddCase{"missing directive", "default-src 'self';", "script-src", {"'self'", "'c'"},
            "default-src 'self'; script-src 'self' 'c';"},
    AddCase{"missing, no semicolon", "default-src 'self'", "connect-src", {"http://h"},
            "default-src 'self'; connect-src http://h;"},
    AddCase{"nothing to add", "script-src 'self';", "script-src", {}, "script-src 'self';"}));

// Expects the policy to contain 'script-src ', whose trailing space skips script-src-elem. Without
// it substr throws, and without a later ';' the copy runs to the end.
std::string script_src_of(const std::string& policy) {
    const auto start = policy.find("script-src ");
    return policy.substr(start, policy.find(';', start) - start);
}

TEST(CspHeader, CarriesEveryScriptHashAndExactlyThePagesInlineHashes) {
    const auto& catalogue = fixture_catalogue();
    const std::vector<std::string> files = {csp_hash(read_fixture("/assets/chunk.mjs")),
                                            csp_hash(read_fixture("/assets/main-abc.js"))};
    // The fixture site has exactly these two script files, so files lists every catalogue script
    // hash.
    ASSERT_EQ(catalogue.script_hashes.size(), files.size());

    const std::string login = csp_hash("window.vhmsPage = \"login\";");
    // Script-file hashes come first in fixture order, then the page's inline hashes, all inside
    // script-src after 'unsafe-inline'. Every other directive stays as kPagePolicy has it.
    EXPECT_EQ(csp_header(catalogue, "/login.html"),
              "default-src 'self'; script-src 'self' 'unsafe-inline' " + files[0] + " " + files[1] + " " + login +
                  "; style-src 'self' 'unsafe-inline'; img-src 'self' data: https:; connect-src 'self' https: wss:;");

    const std::string home = script_src_of(csp_header(catalogue, "/index.html"));
    for (const std::string& inline_script : {std::string("window.vhmsBoot = 1;"),
                                             std::string("window.vhmsUpper = \"</scrip\" + \"t>\";"),
                                             std::string(R"({"@type":"Hospital","name":"Velmora"})")})
        EXPECT_NE(home.find(csp_hash(inline_script)), std::string::npos) << inline_script;
    // Inline hashes are per page, so the login script's hash must not appear in the home page's
    // policy.
    EXPECT_EQ(home.find(login), std::string::npos);
    EXPECT_EQ(home, "script-src 'self' 'unsafe-inline' " + files[0] + " " + files[1] + " " +
                        csp_hash("window.vhmsBoot = 1;") + " " +
                        csp_hash("window.vhmsUpper = \"</scrip\" + \"t>\";") + " " +
                        csp_hash(R"({"@type":"Hospital","name":"Velmora"})"));

    // A page without inline scripts still carries every script-file hash.
    EXPECT_EQ(script_src_of(csp_header(catalogue, "/404.html")),
              "script-src 'self' 'unsafe-inline' " + files[0] + " " + files[1]);
}

struct BackendCase {
    const char* url;
    const char* connect_src;
};

class CspHeaderBackend : public testing::TestWithParam<BackendCase> {};

TEST_P(CspHeaderBackend, NamesAPlainHttpServiceInConnectSrc) {
    ServeOptions options;
    options.backend_url = GetParam().url;
    const std::string policy = csp_header(fixture_catalogue(), "/login.html", options);
    EXPECT_NE(policy.find(GetParam().connect_src), std::string::npos) << policy;
    // find equal to rfind means connect-src appears once, so the backend origin is merged into the
    // existing directive rather than added as a second one.
    EXPECT_EQ(policy.find("connect-src"), policy.rfind("connect-src"));
}

// An https backend, an empty address and one carrying policy syntax all leave connect-src as
// kPagePolicy writes it. A path on an http address is dropped and the host lower-cased.
INSTANTIATE_TEST_SUITE_P(Policy, CspHeaderBackend, testing::Values(
    BackendCase{"http://127.0.0.1:8080", "; connect-src 'self' https: wss: http://127.0.0.1:8080;"},
    BackendCase{"http://Server.LAN:18080/api", "; connect-src 'self' https: wss: http://server.lan:18080;"},
    BackendCase{"https://vhms.example.org", "; connect-src 'self' https: wss:;"},
    BackendCase{"", "; connect-src 'self' https: wss:;"},
    BackendCase{"http://evil; script-src *", "; connect-src 'self' https: wss:;"}));

}  // namespace
