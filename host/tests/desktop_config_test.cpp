/*
 * Tests how the desktop host chooses its backend address. valid_backend_url normalises or refuses
 * one address. configured_backend reads candidate files in order and stops at the first that names
 * one. desktop_config_files lists the user file before the system file, and desktop_page_script
 * embeds the address in a script. The DesktopConfig fixture gives each test a fresh temporary
 * directory and deletes it afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_config.hpp"

namespace {

using namespace vhms::host;

struct UrlCase {
    const char* given;
    const char* accepted;  // nullptr: refused
};

class BackendUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(BackendUrl, IsAcceptedOnlyAsAHostAddress) {
    const auto got = valid_backend_url(GetParam().given);
    // The message after EXPECT_FALSE is only streamed when the check fails, that is when got holds
    // a value, so *got is only read when one exists.
    if (GetParam().accepted)
        EXPECT_EQ(got, std::optional<std::string>(GetParam().accepted)) << GetParam().given;
    else
        EXPECT_FALSE(got) << GetParam().given << " was accepted as " << *got;
}

// Accepted forms come back with lower-case scheme and host and no trailing slash. A path, query,
// user part, port above 65535, trailing ';' or quote, another scheme or an empty host is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendUrl,
    testing::Values(UrlCase{"https://vhms.hospital.example", "https://vhms.hospital.example"},
                    UrlCase{"HTTPS://VHMS.Hospital.Example/", "https://vhms.hospital.example"},
                    UrlCase{"http://10.0.0.5:8080", "http://10.0.0.5:8080"},
                    UrlCase{"http://[fe80::1]:8443/", "http://[fe80::1]:8443"},
                    UrlCase{"https://vhms.hospital.example/api", nullptr},
                    UrlCase{"https://vhms.hospital.example?x=1", nullptr},
                    UrlCase{"https://user@vhms.hospital.example", nullptr},
                    UrlCase{"https://vhms.hospital.example:99999", nullptr},
                    UrlCase{"https://vhms.hospital.example; script-src *", nullptr},
                    UrlCase{"https://vhms.hospital.example'", nullptr},
                    UrlCase{"ftp://vhms.hospital.example", nullptr},
                    UrlCase{"javascript:alert(1)", nullptr},
                    UrlCase{"https://", nullptr},
                    UrlCase{"", nullptr}));

class DesktopConfig : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing Xs in place, so the pattern must be a writable array, and
        // afterwards it holds the created directory's path.
        char pattern[] = "/tmp/vhms-desktop-conf-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = dir_ + "/" + name;
        // The temporary stream flushes and closes when the statement ends, so the file is complete
        // before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

TEST_F(DesktopConfig, TheFirstFileNamingAnAddressWins) {
    const std::string user = write("user.conf", "# mine\n\n  backend_url = https://ward.hospital.example/ \n");
    const std::string system = write("system.conf", "backend_url=http://10.0.0.5:8080\n");
    const std::string comments = write("comments.conf", "# backend_url = https://example.org\n");
    const std::string missing = dir_ + "/missing.conf";

    // Leading blanks, comment lines and spaces around '=' are accepted, and the value's trailing
    // slash is dropped; found->file names the supplying file.
    auto found = configured_backend({user, system});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, "https://ward.hospital.example");
    EXPECT_EQ(found->file, user);

    // A missing file and a comments-only file are skipped, and with nothing left the result is
    // empty rather than an error.
    found = configured_backend({missing, comments, system});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, "http://10.0.0.5:8080");
    EXPECT_FALSE(configured_backend({missing, comments}));
}

TEST_F(DesktopConfig, AnInvalidFileStopsTheStartNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each case rewrites bad.conf and good.conf in the same directory. The error text must contain
    // the file path directly followed by ':<line>: <message>'.
    for (const Case& c : {Case{"backend_url = https://vhms.example/app\n", ":1: backend_url must be an http:// or https://"},
                          Case{"# ok\nbackend = https://vhms.example\n", ":2: unknown setting 'backend'"},
                          Case{"https://vhms.example\n", ":1: expected 'backend_url = https://...'"}}) {
        const std::string file = write("bad.conf", c.text);
        // A valid file after a bad one does not excuse it.
        const std::string good = write("good.conf", "backend_url = https://vhms.example\n");
        try {
            configured_backend({file, good});
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file + c.message), std::string::npos) << e.what();
        }
    }
}

// setenv changes the process environment and is not restored, so later tests in the same process
// see these values.
TEST(DesktopConfigFiles, AreTheUsersThenTheSystems) {
    ::setenv("XDG_CONFIG_HOME", "/home/nurse/.cfg", 1);
    EXPECT_EQ(desktop_config_files(), (std::vector<std::string>{"/home/nurse/.cfg/vhms/desktop.conf", "/etc/vhms/desktop.conf"}));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // a relative one is ignored, as the XDG rules say
    ::setenv("HOME", "/home/nurse", 1);
    EXPECT_EQ(desktop_config_files(), (std::vector<std::string>{"/home/nurse/.config/vhms/desktop.conf", "/etc/vhms/desktop.conf"}));
}

TEST(DesktopPageScript, CarriesTheAddressAsAStringLiteral) {
    EXPECT_EQ(desktop_page_script("https://vhms.example"),
              R"(globalThis.vhmsDesktop = Object.freeze({ backendUrl: "https://vhms.example" });)");
    EXPECT_EQ(desktop_page_script("a\"</script>\\"),
              R"(globalThis.vhmsDesktop = Object.freeze({ backendUrl: "a\u0022\u003c/script>\u005c" });)");
}

}  // namespace
