/*
 * Tests how SecretBox::from_setting uses a key file when the setting is empty. If the file is
 * missing, it creates one that only the owner can read and write, and a later load reads the same
 * key back. A key file that exists but cannot be used throws runtime_error and is left as it is.
 * Each test gets its own temporary directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "core/crypto.hpp"

namespace {

namespace fs = std::filesystem;

class SecretKeyFile : public testing::Test {
protected:
    // mkdtemp fills in the XXXXXX and creates a new directory, so tests do not share key files.
    void SetUp() override {
        char dir[] = "/tmp/vhms-key-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        path_ = dir_ + "/secret.key";
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& text) { std::ofstream(path_) << text; }

    std::string dir_, path_;
};

TEST_F(SecretKeyFile, IsMadeOnceThenKeptAndOpensWhatItSealed) {
    const auto first = vhms::crypto::SecretBox::from_setting("", path_);
    ASSERT_TRUE(fs::exists(path_));
    // Only the owner's read and write bits may be set.
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const std::string sealed = first.seal("JBFHX9CSUMMI2IFV");
    // A second load must read the same key, or it could not open what the first key sealed.
    EXPECT_EQ(vhms::crypto::SecretBox::from_setting("", path_).open(sealed).value_or(""), "JBFHX9CSUMMI2IFV");
}

// A key that is there but cannot be used stops the start: a new one would orphan every factor.
TEST_F(SecretKeyFile, ThatCannotBeReadOrIsDamagedStopsTheStartWithoutReplacingIt) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
        const char* says;
    } cases[] = {
        {"unreadable", [&] { fs::create_directory(path_); }, "no key could be read"},
        {"empty", [&] { write(""); }, "no key could be read"},
        {"not hexadecimal", [&] { write("not-a-key"); }, "is damaged"},
        {"too short", [&] { write("00ff"); }, "is damaged"},
    };
    // Each case removes what the previous one left. The case builds its own bad file, and the
    // write time taken before the call must match after it, which proves the file was not
    // replaced.
    for (const auto& c : cases) {
        fs::remove_all(path_);
        c.arrange();
        const auto before = fs::last_write_time(path_);
        try {
            (void)vhms::crypto::SecretBox::from_setting("", path_);
            ADD_FAILURE() << c.label << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.label << ": " << e.what();
        }
        EXPECT_EQ(fs::last_write_time(path_), before) << c.label;
    }
}

}  // namespace
