#include "auth/password.hpp"

#include <sodium.h>

#include <stdexcept>

#include "core/crypto.hpp"

namespace vhms::auth {
namespace {
constexpr auto kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr auto kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

std::string hash_password(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOps, kMem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool verify_password(std::string_view stored_hash, std::string_view password) {
    const std::string hash(stored_hash);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void burn_verification_time(std::string_view password) {
    static const std::string dummy = hash_password(crypto::random_token());
    (void)verify_password(dummy, password);
}

bool password_long_enough(std::string_view password) {
    std::size_t code_points = 0;
    for (unsigned char c : password)
        if ((c & 0xC0) != 0x80) ++code_points;
    return code_points >= 8;
}

std::string generate_temporary_password() {
    static constexpr std::string_view kLower = "abcdefghjkmnpqrstuvwxyz";
    static constexpr std::string_view kUpper = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    static constexpr std::string_view kDigits = "23456789";
    static constexpr std::string_view kSymbols = "!@#$%^&*";
    const std::string pool = std::string(kLower) + std::string(kUpper) + std::string(kDigits) + std::string(kSymbols);
    std::string out;
    out += kUpper[randombytes_uniform(static_cast<uint32_t>(kUpper.size()))];
    out += kLower[randombytes_uniform(static_cast<uint32_t>(kLower.size()))];
    out += kDigits[randombytes_uniform(static_cast<uint32_t>(kDigits.size()))];
    out += kSymbols[randombytes_uniform(static_cast<uint32_t>(kSymbols.size()))];
    while (out.size() < 14) out += pool[randombytes_uniform(static_cast<uint32_t>(pool.size()))];
    for (std::size_t i = out.size() - 1; i > 0; --i)
        std::swap(out[i], out[randombytes_uniform(static_cast<uint32_t>(i + 1))]);
    return out;
}

}  // namespace vhms::auth
