/*
 * Google Test cases for the catalogue builder. They cover csp_hash output, inline_scripts
 * extraction across HTML edge cases, build ordering, duplicate refusal and the compression cache.
 * They also cover read_export's choice of files and the source that generate emits. Several cases
 * check builder output against the serving side (csp_header, decompress) or against the catalogue
 * compiled from the fixture directory, so the two sides are kept in step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "builder.hpp"
#include "catalogue/serve.hpp"
#include "fixture.hpp"
#include "memory_catalogue.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vhms::catalogue_builder;
using vhms::test::MemoryCatalogue;

// Expected values are fixed strings in CSP source form: a single quote, "sha256-", standard base64
// with '=' padding, and a closing quote.
TEST(CspHash, IsSha256InStandardBase64WithPaddingInQuotes) {
    EXPECT_EQ(csp_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
    EXPECT_EQ(csp_hash("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
    EXPECT_EQ(csp_hash("alert('Hello, world.');"), "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
}

// One parameterised case: a label, an HTML input and the inline script bodies expected from it, in
// order.
struct ScriptsCase {
    const char* name;
    std::string html;
    std::vector<std::string> scripts;
};

// Lets Google Test name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const ScriptsCase& c, std::ostream* os) { *os << c.name; }

class InlineScripts : public testing::TestWithParam<ScriptsCase> {};

TEST_P(InlineScripts, AreFoundInDocumentOrder) { EXPECT_EQ(inline_scripts(GetParam().html), GetParam().scripts); }

// The cases pin down these rules. A src attribute in any case, even without a value, marks a
// script as external and skips it, but data-src does not. Empty bodies are dropped while
// whitespace-only ones are kept. CR and CRLF become LF. Tag names ignore case, and end tags may
// hold whitespace before '>'. A '>' inside a quoted attribute does not end the tag. Text in
// comments, style, textarea and title is not scanned. An unterminated script keeps the rest of the
// input, and data blocks such as JSON are still listed.
INSTANTIATE_TEST_SUITE_P(Html, InlineScripts, testing::Values(
    ScriptsCase{"none", "<!doctype html><p>hello</p>", {}},
    ScriptsCase{"two in order", "<script>a()</script><p>x</p><script type=\"module\">b()</script>", {"a()", "b()"}},
    ScriptsCase{"external skipped", "<script src=\"/x.js\"></script><script>c()</script>", {"c()"}},
    ScriptsCase{"src without value", "<script async src>d()</script>", {}},
    ScriptsCase{"src in upper case", "<script SRC='/x.js'>d()</script>", {}},
    ScriptsCase{"data-src is not src", "<script data-src=\"x\">e()</script>", {"e()"}},
    ScriptsCase{"empty skipped", "<script></script><script> </script>", {" "}},
    ScriptsCase{"exact text kept", "<script>\n  f();\n</script>", {"\n  f();\n"}},
    ScriptsCase{"line breaks normalised", "<script>a();\r\nb();\rc();</script>", {"a();\nb();\nc();"}},
    ScriptsCase{"upper-case tags", "<SCRIPT>g()</SCRIPT >", {"g()"}},
    ScriptsCase{"end tag with spaces", "<script>h()</script\n>", {"h()"}},
    ScriptsCase{"quoted > in attribute", "<script nonce=\"a>b\" data-x='c>d'>i()</script>", {"i()"}},
    ScriptsCase{"almost an end tag", "<script>s = \"</scripts>\" + \"</scrip\"</script>", {"s = \"</scripts>\" + \"</scrip\""}},
    ScriptsCase{"comment", "<!-- <script>no()</script> --><script>yes()</script>", {"yes()"}},
    ScriptsCase{"style text", "<style>a::after{content:\"<script>no()</script>\"}</style><script>k()</script>", {"k()"}},
    ScriptsCase{"textarea text", "<textarea><script>no()</script></textarea>", {}},
    ScriptsCase{"title text", "<title>a <script>no()</script></title>", {}},
    ScriptsCase{"not a script tag", "<scripts>no()</scripts><scripting>x</scripting>", {}},
    ScriptsCase{"newline after name", "<script\n  type=\"text/javascript\"\n>l()</script>", {"l()"}},
    ScriptsCase{"data block", "<script type=\"application/ld+json\">{\"a\":1}</script>", {"{\"a\":1}"}},
    ScriptsCase{"unterminated", "<script>m()", {"m()"}},
    ScriptsCase{"utf-8 text", "<script>t(\"\xE0\xA6\xA1\")</script>", {"t(\"\xE0\xA6\xA1\")"}}));

// Script files (.js, .mjs) give one hash each, in key order, so "a" comes before "b" even though
// "b" is given first. Pages are .html and .htm in any case, and a .txt holding a script tag is not
// one. Every file, CSS included, becomes an entry.
TEST(Build, OneHashPerScriptFileAndOneListPerPage) {
    const std::vector<SourceFile> files = {
        {"/b.js", "b"},     {"/a.mjs", "a"},       {"/style.css", "x"},
        {"/p.html", "<script>one</script><script>two</script>"},
        {"/q.HTM", "none"}, {"/a/b.txt", "<script>not a page</script>"},
    };
    const Built built = build(files, vhms::test::quick_build());
    EXPECT_EQ(built.script_hashes, (std::vector<std::string>{csp_hash("a"), csp_hash("b")}));
    ASSERT_EQ(built.pages.size(), 2u);
    EXPECT_EQ(built.pages[0].key, "/p.html");
    EXPECT_EQ(built.pages[0].inline_hashes, (std::vector<std::string>{csp_hash("one"), csp_hash("two")}));
    EXPECT_EQ(built.pages[1].key, "/q.HTM");
    EXPECT_TRUE(built.pages[1].inline_hashes.empty());
    ASSERT_EQ(built.entries.size(), files.size());
    // Entries come out strictly ascending by key, whatever order the inputs had.
    for (std::size_t i = 1; i < built.entries.size(); ++i) EXPECT_LT(built.entries[i - 1].key, built.entries[i].key);
}

TEST(Build, RefusesDuplicateKeys) {
    EXPECT_THROW(build({{"/a", "1"}, {"/a", "2"}}, vhms::test::quick_build()), std::runtime_error);
}

TEST(Build, CachedStreamsAreReusedAndCheckedBeforeUse) {
    // The directory is named by the process id, so concurrent runs of the test use separate
    // caches.
    const fs::path cache = fs::temp_directory_path() / ("vhms-catalogue-cache-" + std::to_string(::getpid()));
    fs::remove_all(cache);
    const std::vector<SourceFile> files = {{"/a.js", std::string(3000, 'a')}, {"/b.txt", "bbb"}};
    auto options = vhms::test::quick_build(5);
    options.cache_dir = cache;
    const Built first = build(files, options);
    std::size_t cached = 0;
    // The first build left one cached file per entry, and each is overwritten with "damaged"
    // before the second build.
    for (const auto& item : fs::directory_iterator(cache)) {
        ++cached;
        std::ofstream(item.path(), std::ios::binary | std::ios::trunc) << "damaged";
    }
    EXPECT_EQ(cached, 2u);
    const Built second = build(files, options);  // damaged cache: recompressed
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The second build's streams must equal the first's and decompress on the serving side to
        // the original bytes. This shows the damaged cache files were detected and not used.
        EXPECT_EQ(second.entries[i].compressed, first.entries[i].compressed);
        const auto& e = second.entries[i];
        const vhms::catalogue::Entry entry{e.key, reinterpret_cast<const unsigned char*>(e.compressed.data()),
                                           e.compressed.size(), e.size};
        EXPECT_EQ(vhms::catalogue::decompress(entry), files[i].bytes);
    }
    fs::remove_all(cache);
}

// The tables come from exactly the pages shipped: a page edited by one character after the
// build no longer has its script allowed, and a rebuild allows the new text only.
TEST(Build, AnInlineScriptAlteredByOneCharacterIsNoLongerListed) {
    const std::string original = "window.vhmsBoot = 1;";
    const std::string altered = "window.vhmsBoot = 2;";
    const auto page = [](const std::string& script) { return "<!doctype html><script>" + script + "</script>"; };

    // csp_header on a one-page catalogue must list the hash of the script actually in the page and
    // must not list the hash of the altered text.
    const MemoryCatalogue before({{"/index.html", page(original)}});
    const std::string policy = vhms::catalogue::csp_header(before.view(), "/index.html");
    EXPECT_NE(policy.find(csp_hash(original)), std::string::npos);
    EXPECT_EQ(policy.find(csp_hash(altered)), std::string::npos);

    const MemoryCatalogue after({{"/index.html", page(altered)}});
    const std::string rebuilt = vhms::catalogue::csp_header(after.view(), "/index.html");
    EXPECT_NE(rebuilt.find(csp_hash(altered)), std::string::npos);
    EXPECT_EQ(rebuilt.find(csp_hash(original)), std::string::npos);
}

TEST(ReadExport, TakesEveryShippedFileAndLeavesHiddenOnesOut) {
    // Keys must come back sorted. Names with spaces, non-ASCII UTF-8 names and the .well-known
    // directory are kept, while .DS_Store and the .cache directory are left out.
    const auto files = read_export(vhms::test::fixture_dir());
    std::vector<std::string> keys;
    for (const auto& f : files) keys.push_back(f.key);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    const auto has = [&](const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    EXPECT_TRUE(has("/index.html"));
    EXPECT_TRUE(has("/app/billing/reconciliation.html"));
    EXPECT_TRUE(has("/.well-known/security.txt"));
    EXPECT_TRUE(has("/with space.txt"));
    EXPECT_TRUE(has("/\xE0\xA6\xA1\xE0\xA6\xBE\xE0\xA6\x95.txt"));
    EXPECT_FALSE(has("/.DS_Store"));
    EXPECT_FALSE(has("/.cache/x.js"));
    // Each key maps back to a fixture file whose bytes must match exactly. A path naming a file
    // rather than a directory throws.
    for (const auto& f : files) EXPECT_EQ(f.bytes, vhms::test::read_fixture(f.key)) << f.key;
    EXPECT_THROW(read_export(vhms::test::fixture_dir() / "index.html"), std::runtime_error);
}

// What the build compiled into the tests is what the builder makes of the same directory.
TEST(Generate, CompiledCatalogueMatchesTheBuildOfItsDirectory) {
    // Rebuilds the fixture directory and compares entry keys and sizes, script hashes and per-page
    // hashes with the compiled fixture_catalogue, element by element.
    const Built built = build(read_export(vhms::test::fixture_dir()), vhms::test::quick_build());
    const auto& compiled = vhms::catalogue::fixture_catalogue();
    ASSERT_EQ(compiled.entries.size(), built.entries.size());
    for (std::size_t i = 0; i < built.entries.size(); ++i) {
        EXPECT_EQ(compiled.entries[i].key, built.entries[i].key);
        EXPECT_EQ(compiled.entries[i].size, built.entries[i].size);
    }
    ASSERT_EQ(compiled.script_hashes.size(), built.script_hashes.size());
    for (std::size_t i = 0; i < built.script_hashes.size(); ++i)
        EXPECT_EQ(compiled.script_hashes[i], built.script_hashes[i]);
    ASSERT_EQ(compiled.pages.size(), built.pages.size());
    for (std::size_t i = 0; i < built.pages.size(); ++i) {
        EXPECT_EQ(compiled.pages[i].key, built.pages[i].key);
        ASSERT_EQ(compiled.pages[i].hashes.size(), built.pages[i].inline_hashes.size()) << built.pages[i].key;
        for (std::size_t k = 0; k < built.pages[i].inline_hashes.size(); ++k)
            EXPECT_EQ(compiled.pages[i].hashes[k], built.pages[i].inline_hashes[k]);
    }
    // Fixed counts from the fixture: index.html has three inline scripts, login.html one, 404.html
    // none, and a script file lists none because it is not a page.
    EXPECT_EQ(compiled.inline_hashes("/index.html").size(), 3u);
    EXPECT_EQ(compiled.inline_hashes("/login.html").size(), 1u);
    EXPECT_EQ(compiled.inline_hashes("/404.html").size(), 0u);
    EXPECT_EQ(compiled.inline_hashes("/assets/main-abc.js").size(), 0u);
}

TEST(Generate, EscapesKeysAndChecksItsArguments) {
    // A key holding a quote, a backslash, '?' and a newline must appear in the generated source as
    // three-digit octal escapes.
    const Built built = build({{"/a\"b\\c?\n.txt", "x"}}, vhms::test::quick_build());
    const Output out = generate(built, "some_catalogue", DataForm::char_array, "unused.bin");
    EXPECT_NE(out.source.find(R"("/a\042b\134c\077\012.txt")"), std::string::npos) << out.source;
    EXPECT_NE(out.source.find("const Catalogue& some_catalogue()"), std::string::npos);
    // An accessor name that is not an identifier, or an incbin path holding a quote, makes
    // generate throw.
    EXPECT_THROW(generate(built, "not an identifier", DataForm::char_array, "x.bin"), std::runtime_error);
    EXPECT_THROW(generate(built, "ok", DataForm::incbin, "with\"quote.bin"), std::runtime_error);
    // With DataForm::incbin the path appears as an escaped .incbin directive in the source, and
    // the compressed bytes come back separately as the blob. Here the blob equals the single
    // entry's stream.
    const Output incbin = generate(built, "ok", DataForm::incbin, "/tmp/cat.bin");
    EXPECT_NE(incbin.source.find(".incbin \\\"/tmp/cat.bin\\\""), std::string::npos);
    EXPECT_EQ(incbin.blob, built.entries[0].compressed);
}

// Same sizes, different bytes: the source must still differ, or a compiler cache would hand
// back an object holding the old files.
TEST(Generate, IncbinSourceChangesWithTheBlobBytes) {
    // "x" and "y" compress to streams of the same length (asserted), so only the bytes differ, yet
    // the generated source must still differ.
    const Built a = build({{"/a.txt", "x"}}, vhms::test::quick_build());
    const Built b = build({{"/a.txt", "y"}}, vhms::test::quick_build());
    ASSERT_EQ(a.entries[0].compressed.size(), b.entries[0].compressed.size());
    const Output out_a = generate(a, "c", DataForm::incbin, "/tmp/c.bin");
    const Output out_b = generate(b, "c", DataForm::incbin, "/tmp/c.bin");
    EXPECT_NE(out_a.blob, out_b.blob);
    EXPECT_NE(out_a.source, out_b.source);
}

}  // namespace
