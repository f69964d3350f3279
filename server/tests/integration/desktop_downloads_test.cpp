/*
 * Checks the desktop download endpoints against the files the service finds under its state
 * directory's downloads/desktop folder. With no files, the manifest reports NOT_BUILT and an empty
 * list. A placed package is listed with its size and an upper-case SHA-256, and is served with
 * that checksum in a header. Replacing the package changes the checksum, and names that are not
 * packages, that escape the folder, or that do not exist get 404. Each test gets its own service,
 * and the test skips when no database is available.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/crypto.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

class DesktopDownloads : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        // The folder is derived from the service's own settings, so the test writes exactly where
        // the service reads.
        folder = std::filesystem::path(svc->settings().state_dir) / "downloads" / "desktop";
    }
    HttpResult get(const std::string& target) const { return http_request(svc->port(), "GET", target); }
    void place(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(folder);
        // The stream is opened in binary mode and truncates any existing file, so placing a name
        // twice replaces its content.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    std::unique_ptr<TestService> svc;
    std::filesystem::path folder;
};

TEST_F(DesktopDownloads, TheManifestAndTheFilesAreWhatTheStateDirectoryHolds) {
    const Json empty = get("/downloads/desktop/latest.json").json();
    EXPECT_EQ(empty["artifact_status"], "NOT_BUILT");
    EXPECT_EQ(empty["artifacts"], Json::array());

    // Any bytes will do. The manifest is expected to hash and size whatever file is present.
    const std::string bytes = "!<arch>\ndebian-binary   a desktop package";
    place("velmora-hospital-desktop_1.1.89_amd64.deb", bytes);
    place("README.txt", "not an installer");
    const HttpResult listed = get("/downloads/desktop/latest.json");
    ASSERT_EQ(listed.status, 200);
    const Json m = listed.json();
    EXPECT_EQ(m["artifact_status"], "BUILT_AND_VERIFIED");
    ASSERT_EQ(m["artifacts"].size(), 1u);
    std::string digest = crypto::sha256_hex(bytes);
    // The manifest and header use upper-case hex, so the locally computed digest is upper-cased
    // before comparing.
    for (auto& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(m["artifacts"][0]["sha256"], digest);
    EXPECT_EQ(m["artifacts"][0]["size"], bytes.size());

    const HttpResult file = get(m["artifacts"][0]["url"].get<std::string>());
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, bytes);
    EXPECT_EQ(file.header("X-Checksum-SHA256"), digest);

    // A replaced file gets its new checksum.
    place("velmora-hospital-desktop_1.1.89_amd64.deb", bytes + "v2");
    EXPECT_NE(get("/downloads/desktop/latest.json").json()["artifacts"][0]["sha256"], digest);

    // Covers an encoded and a plain path escape, a file that is present but not a package, and a
    // package that does not exist.
    for (const char* refused : {"/downloads/desktop/README.txt", "/downloads/desktop/..%2F..%2Fsecret.key",
                                "/downloads/desktop/../secret.key", "/downloads/desktop/nothing.deb"})
        EXPECT_EQ(get(refused).status, 404) << refused;
    // The download page itself is still the client's.
    const HttpResult page = get("/downloads/desktop/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.header("Content-Type").find("text/html"), std::string::npos);
}

}  // namespace
}  // namespace vhms::test
