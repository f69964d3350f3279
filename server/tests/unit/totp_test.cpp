/*
 * Tests the TOTP helpers and the password helpers in the auth module. code_at takes a 30-second
 * step number, and match checks a code within one step either side of now. match also refuses any
 * step that is not after the last one used. The tests also cover Base32, the otpauth URI, password
 * length, argon2id hashing and generated temporary passwords.
 */
#include <gtest/gtest.h>

#include "auth/password.hpp"
#include "auth/totp.hpp"

using namespace vhms::auth;

TEST(Totp, MatchesTheSha1TestVectorsOfRfc6238) {
    const std::string secret = "12345678901234567890";
    const std::pair<std::int64_t, const char*> vectors[] = {
        {59, "287082"},         {1111111109, "081804"}, {1111111111, "050471"},
        {1234567890, "005924"}, {2000000000, "279037"}, {20000000000, "353130"},
    };
    // The step is time divided by 30, so 59 s is step 1.
    for (const auto& [time, code] : vectors) EXPECT_EQ(totp::code_at(secret, time / 30), code) << time;
}

TEST(Totp, AcceptsOneStepEitherSideAndNeverTheSameStepTwice) {
    const std::string secret = "12345678901234567890";
    const std::int64_t now = 1111111111;
    const std::int64_t step = now / 30;
    // The last argument is the last step used. Passing 0 allows any step, and match returns the
    // step that matched.
    EXPECT_EQ(totp::match(secret, totp::code_at(secret, step - 1), now, 0), step - 1);
    EXPECT_EQ(totp::match(secret, totp::code_at(secret, step + 1), now, 0), step + 1);
    EXPECT_FALSE(totp::match(secret, totp::code_at(secret, step - 2), now, 0));
    // The current step is refused when it equals the last step used.
    EXPECT_FALSE(totp::match(secret, totp::code_at(secret, step), now, step));  // replay
    // A five-digit code never matches.
    EXPECT_FALSE(totp::match(secret, "28708", now, 0));
}

TEST(Totp, Base32RoundTripsAndTheUriNamesIssuerAndAccount) {
    const std::string secret = "\x01\x02\xfe\xff hello";
    EXPECT_EQ(totp::base32_decode(totp::base32_encode(secret)), secret);
    // No "=" padding is added: "foobar" encodes to ten characters.
    EXPECT_EQ(totp::base32_encode("foobar"), "MZXW6YTBOI");
    EXPECT_FALSE(totp::base32_decode("not base32!"));
    // The space and "@" are percent-encoded in both the label and the issuer.
    EXPECT_EQ(totp::otpauth_uri("Velmora Hospital", "a@b.example", "ABC"),
              "otpauth://totp/Velmora%20Hospital:a%40b.example?secret=ABC&issuer=Velmora%20Hospital"
              "&algorithm=SHA1&digits=6&period=30");
    EXPECT_TRUE(totp::qr_svg_data_uri("otpauth://totp/x").starts_with("data:image/svg+xml;base64,"));
}

TEST(Passwords, LengthCountsCharactersNotBytes) {
    EXPECT_TRUE(password_long_enough("abcdefgh"));
    EXPECT_FALSE(password_long_enough("abcdefg"));
    // Seven characters are too few, even though they take 21 bytes. At least eight are needed.
    EXPECT_FALSE(password_long_enough("পাসওয়া"));          // 7 Bengali characters, 21 bytes
    EXPECT_TRUE(password_long_enough("পাসওয়ার্ড১"));
}

TEST(Passwords, HashesVerifyAndTemporaryPasswordsMixEveryKind) {
    const std::string hash = hash_password("Correct-Horse-42");
    EXPECT_TRUE(hash.starts_with("$argon2id$"));
    EXPECT_TRUE(verify_password(hash, "Correct-Horse-42"));
    EXPECT_FALSE(verify_password(hash, "correct-horse-42"));
    // Each password has 14 characters and contains an upper-case letter, a lower-case letter, a
    // digit and a symbol. None of the look-alikes l, I, O, 0 or 1 may appear.
    for (int i = 0; i < 20; ++i) {
        const std::string p = generate_temporary_password();
        ASSERT_EQ(p.size(), 14u);
        EXPECT_NE(p.find_first_of("ABCDEFGHJKLMNPQRSTUVWXYZ"), std::string::npos) << p;
        EXPECT_NE(p.find_first_of("abcdefghjkmnpqrstuvwxyz"), std::string::npos) << p;
        EXPECT_NE(p.find_first_of("23456789"), std::string::npos) << p;
        EXPECT_NE(p.find_first_of("!@#$%^&*"), std::string::npos) << p;
        EXPECT_EQ(p.find_first_of("lIO01"), std::string::npos) << p;
    }
}
