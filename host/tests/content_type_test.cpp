/*
 * Checks that content_type picks a media type from a catalogue key and a file's bytes, using one
 * parameterised test fed by three suites. ByExtension covers the key alone. BySignature shows
 * leading bytes overriding the extension, and short bodies falling back to it. NeverSniffed shows
 * keys whose extension is kept whatever the bytes hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/serve.hpp"

namespace {

using namespace std::string_literals;
using vhms::catalogue::content_type;

// Built with the s literal so the embedded zero bytes stay in the string, since a char-pointer
// constructor would stop at the first one.
const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
const std::string kZipHead = "PK\x03\x04\x14\0\0\0\x08\0"s;

// One parameter row, where name is only for display and an empty body leaves the key alone to
// decide.
struct TypeCase {
    const char* name;
    std::string key;
    std::string bytes;
    const char* type;
};

// Found by googletest through argument-dependent lookup, so failure output shows the case name
// instead of the binary body.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class ContentType : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, Is) { EXPECT_EQ(content_type(GetParam().key, GetParam().bytes), GetParam().type); }

// Extensions match case-insensitively and only in the final path segment. A dot in a folder or the
// leading dot of a hidden file gives no extension, and both fall to application/octet-stream like
// an unknown one.
INSTANTIATE_TEST_SUITE_P(ByExtension, ContentType, testing::Values(
    TypeCase{"html", "/login.html", "<div></div>", "text/html"},
    TypeCase{"js", "/assets/main.js", "export {}", "text/javascript"},
    TypeCase{"mjs", "/assets/a.mjs", "export {}", "text/javascript"},
    TypeCase{"css", "/assets/main.css", "body{}", "text/css"},
    TypeCase{"csv", "/report.csv", "a,b", "text/csv"},
    TypeCase{"txt", "/app/billing.txt", "1:I[]", "text/plain"},
    TypeCase{"json", "/manifest.json", "{}", "application/json"},
    TypeCase{"jsonld", "/org.jsonld", "{}", "application/ld+json"},
    TypeCase{"svg", "/icons/icon-192.svg", "<svg/>", "image/svg+xml"},
    TypeCase{"ico", "/favicon.ico", "", "image/vnd.microsoft.icon"},
    TypeCase{"rtf", "/letter.rtf", "{\\rtf1}", "application/rtf"},
    TypeCase{"mp4", "/intro.mp4", "", "video/mp4"},
    TypeCase{"bin", "/firmware.bin", "", "application/octet-stream"},
    TypeCase{"png", "/logo.png", "", "image/png"},
    TypeCase{"woff2", "/f.woff2", "", "font/woff2"},
    TypeCase{"woff", "/f.woff", "", "font/woff"},
    TypeCase{"webmanifest", "/manifest.webmanifest", "{}", "application/manifest+json"},
    TypeCase{"pptx", "/docs/deck.pptx", "", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    TypeCase{"unknown", "/_headers", "/*\n  X-Frame-Options: DENY", "application/octet-stream"},
    TypeCase{"no extension", "/_redirects", "/home / 301", "application/octet-stream"},
    TypeCase{"upper case", "/LOGO.PNG", "", "image/png"},
    TypeCase{"dot in a folder only", "/v1.2/readme", "", "application/octet-stream"},
    TypeCase{"dot file", "/.htaccess", "", "application/octet-stream"}));

// Signatures win over the key, so PNG bytes under .ico report image/png and a zip without office
// member names reports application/zip even as .pptx. Zip archives are told apart by the member
// paths after the header. Markup is recognised after a byte-order mark and whitespace, but only as
// a whole tag, so <htmlx> keeps the .json type.
INSTANTIATE_TEST_SUITE_P(BySignature, ContentType, testing::Values(
    TypeCase{"png under another name", "/icons/mislabelled.bin", kPng, "image/png"},
    TypeCase{"png as .ico", "/favicon.ico", kPng, "image/png"},
    TypeCase{"jpeg", "/photo", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
    TypeCase{"gif", "/a.bin", "GIF89a\1\0\1\0", "image/gif"},
    TypeCase{"webp", "/a.bin", "RIFF\0\0\0\0WEBPVP8 "s, "image/webp"},
    TypeCase{"ico", "/icon", "\0\0\1\0\1\0\x10\x10"s, "image/vnd.microsoft.icon"},
    TypeCase{"pdf", "/report", "%PDF-1.7\n", "application/pdf"},
    TypeCase{"woff2 bytes", "/font.bin", "wOF2\0\1\0\0"s, "font/woff2"},
    TypeCase{"mp4 bytes", "/clip", "\0\0\0\x20" "ftypisom\0\0\2\0"s, "video/mp4"},
    TypeCase{"pptx", "/deck.bin", kZipHead + "[Content_Types].xml....PK\x03\x04ppt/slides/slide1.xml",
             "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    TypeCase{"docx", "/letter", kZipHead + "[Content_Types].xml....word/document.xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    TypeCase{"xlsx", "/sheet", kZipHead + "[Content_Types].xml....xl/workbook.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    TypeCase{"plain zip", "/archive.pptx", kZipHead + "readme.txt", "application/zip"},
    TypeCase{"xml", "/sitemap.xml", "<?xml version=\"1.0\"?><urlset/>", "text/xml"},
    TypeCase{"xml under .json", "/feed.json", "<?xml version=\"1.0\"?><rss/>", "text/xml"},
    TypeCase{"html doctype", "/page", "<!DOCTYPE html>\n<html></html>", "text/html"},
    TypeCase{"html after bom and space", "/page.bin", "\xEF\xBB\xBF \n<html lang=\"bn\">", "text/html"},
    TypeCase{"html tag only", "/x", "<html>", "text/html"},
    TypeCase{"not quite a tag", "/x.json", "<htmlx>", "application/json"},
    TypeCase{"text stays text", "/notes.csv", "plain words", "text/csv"},
    // files shorter than a signature's reach fall through to the extension
    TypeCase{"bare RIFF", "/a.bin", "RIFF", "application/octet-stream"},
    TypeCase{"bare ftyp", "/clip.mp4", "\0\0\0\x20" "ftyp"s, "video/mp4"},
    TypeCase{"one byte", "/a.css", "\x89", "text/css"},
    TypeCase{"empty page", "/empty.html", "", "text/html"}));

// For .svg and .txt keys the extension decides even when the body starts like XML, HTML or PNG,
// and LLMS.TXT shows this holds after case folding.
INSTANTIATE_TEST_SUITE_P(NeverSniffed, ContentType, testing::Values(
    TypeCase{"svg starting as xml", "/icons/icon-512.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
    TypeCase{"svg starting as html", "/icon.svg", "<html>", "image/svg+xml"},
    TypeCase{"payload that looks like a page", "/app/billing.txt", "<!DOCTYPE html><script>x()</script>", "text/plain"},
    TypeCase{"payload with png bytes", "/robots.txt", kPng, "text/plain"},
    TypeCase{"upper-case payload", "/LLMS.TXT", "<html>", "text/plain"}));

}  // namespace
