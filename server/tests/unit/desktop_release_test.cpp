#include <gtest/gtest.h>

#include "desktop_release.hpp"

namespace vhms {
namespace {

TEST(DesktopRelease, FileNamesSayWhatAnInstallerIs) {
    const struct {
        const char* file;
        const char* kind;  // nullptr: not listed at all
        const char* platform;
        const char* version;
    } cases[] = {
        {"velmora-hospital-desktop_1.1.89_amd64.deb", "Debian package", "linux-x86_64", "1.1.89"},
        {"vhms-desktop_1.2.0-1_arm64.deb", "Debian package", "linux-arm64", "1.2.0-1"},
        {"VHMS-Desktop-Setup-1.1.89-x64.exe", "Setup (EXE)", "windows-x86_64", "1.1.89"},
        {"VHMS-Desktop-1.1.89-x64.msi", "MSI Package", "windows-x86_64", "1.1.89"},
        {"vhms-desktop.AppImage", "AppImage", "linux-x86_64", ""},
        {"release-notes.txt", nullptr, nullptr, nullptr},
        {".hidden.deb", nullptr, nullptr, nullptr},
        {"../secret.deb", nullptr, nullptr, nullptr},
        {"a b.deb", nullptr, nullptr, nullptr},
        {".deb", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto d = describe_artifact(c.file);
        ASSERT_EQ(d.has_value(), c.kind != nullptr) << c.file;
        if (!d) continue;
        EXPECT_EQ(d->kind, c.kind) << c.file;
        EXPECT_EQ(d->platform, c.platform) << c.file;
        EXPECT_EQ(d->version, c.version) << c.file;
    }
}

TEST(DesktopRelease, TheManifestListsExactlyWhatExistsNewestVersionFirst) {
    const Json none = desktop_release_manifest({}, "1.1.89");
    EXPECT_EQ(none["artifact_status"], "NOT_BUILT");
    EXPECT_EQ(none["platforms"], Json::object());
    EXPECT_EQ(none["artifacts"], Json::array());
    EXPECT_EQ(none["version"], "1.1.89");
    EXPECT_EQ(none["pub_date"], nullptr);

    const Json some = desktop_release_manifest(
        {{"vhms-desktop_1.1.9_amd64.deb", 100, "AA", "2026-01-01T00:00:00Z"},
         {"notes.txt", 5, "BB", "2026-03-01T00:00:00Z"},
         {"vhms-desktop_1.1.89_amd64.deb", 300, "CC", "2026-02-01T00:00:00Z"}},
        "1.1.89");
    EXPECT_EQ(some["artifact_status"], "BUILT_AND_VERIFIED");
    EXPECT_EQ(some["version"], "1.1.89");  // 89 > 9 as numbers
    ASSERT_EQ(some["artifacts"].size(), 2u);
    EXPECT_EQ(some["artifacts"][0]["file"], "vhms-desktop_1.1.89_amd64.deb");
    EXPECT_EQ(some["artifacts"][0]["url"], "/downloads/desktop/vhms-desktop_1.1.89_amd64.deb");
    EXPECT_EQ(some["platforms"]["linux-x86_64"]["installer_deb"], "/downloads/desktop/vhms-desktop_1.1.89_amd64.deb");
    EXPECT_EQ(some["platforms"]["linux-x86_64"]["installer_deb_sha256"], "CC");
    EXPECT_EQ(some["platforms"]["linux-x86_64"]["installer_deb_size"], 300);
    EXPECT_EQ(some["pub_date"], "2026-02-01T00:00:00Z");
}

}  // namespace
}  // namespace vhms
