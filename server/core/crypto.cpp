/*
 * Wraps OpenSSL and libsodium for hashing, HMAC, random bytes, Base64 and comparisons whose timing
 * does not depend on content. SecretBox seals secrets at rest: from_setting obtains the 32-byte
 * key once, and seal and open share it. seal stores a random nonce in front of the ciphertext and
 * Base64-encodes both, and open reverses exactly that layout.
 */
#include "core/crypto.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vhms::crypto {
namespace {
// sodium_init runs once during static initialisation. Its result is checked on each random_bytes
// call rather than thrown here.
const bool g_sodium_ready = [] { return sodium_init() >= 0; }();

std::string to_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// The output is sized for hex.size()/2 bytes. Text that sodium_hex2bin rejects makes the call
// throw, and len trims the output to the bytes actually written.
std::string from_hex(std::string_view hex) {
    std::string out(hex.size() / 2, '\0');
    std::size_t len = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), hex.data(), hex.size(), nullptr,
                       &len, nullptr) != 0)
        throw std::runtime_error("a secret key must be hexadecimal text");
    out.resize(len);
    return out;
}

std::string encode64(std::string_view bytes, int variant) {
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      variant);
    out.resize(out.size() - 1);  // drop the terminating NUL
    return out;
}
}  // namespace

std::string random_bytes(std::size_t n) {
    if (!g_sodium_ready) throw std::runtime_error("libsodium could not be initialised");
    std::string out(n, '\0');
    randombytes_buf(out.data(), n);
    return out;
}

std::string random_token() { return base64url(random_bytes(32)); }

std::string sha256(std::string_view data) {
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

std::string sha256_hex(std::string_view data) { return to_hex(sha256(data)); }

std::string hmac_sha1(std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), out, &len);
    return std::string(reinterpret_cast<char*>(out), len);
}

std::string base64url(std::string_view bytes) { return encode64(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING); }

std::string base64(std::string_view bytes) { return encode64(bytes, sodium_base64_VARIANT_ORIGINAL); }

bool constant_time_equal(std::string_view a, std::string_view b) {
    // Lengths are compared openly. Only contents of equal length reach sodium_memcmp, whose
    // running time does not depend on where the bytes differ.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

SecretBox::SecretBox(std::string key) : key_(std::move(key)) {
    if (key_.size() != crypto_secretbox_KEYBYTES) throw std::runtime_error("a secret key must be 32 bytes");
}

SecretBox SecretBox::from_setting(std::string_view hex_key, const std::string& key_file) {
    if (!hex_key.empty()) return SecretBox(from_hex(hex_key));
    std::error_code ec;
    // A failed existence check sets ec and is treated like an existing file. An unreadable key
    // file therefore ends in an error and is never replaced with a fresh key.
    if (std::filesystem::exists(key_file, ec) || ec) {
        // A key that exists but cannot be read must never be replaced: every second factor is
        // sealed with it.
        std::ifstream in(key_file);
        std::string hex;
        if (!(in >> hex))
            throw std::runtime_error("the secret key file " + key_file +
                                     " exists but no key could be read from it; restore it (or its permissions) from "
                                     "the backup, since every second factor is sealed with it");
        try {
            return SecretBox(from_hex(hex));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("the secret key file " + key_file + " is damaged (" + e.what() +
                                     "); restore it from the backup");
        }
    }
    const std::string key = random_bytes(crypto_secretbox_KEYBYTES);
    // The mask 077 strips group and other permissions from the file about to be created, so only
    // its owner can read it. The old mask is restored straight away because umask applies to the
    // whole process.
    const mode_t old_mask = umask(077);
    std::ofstream out(key_file, std::ios::trunc);
    umask(old_mask);
    out << to_hex(key) << '\n';
    if (!out) throw std::runtime_error("cannot write the secret key file " + key_file);
    return SecretBox(key);
}

std::string SecretBox::seal(std::string_view plaintext) const {
    // A fresh nonce for every seal means that sealing the same text twice gives different outputs.
    std::string nonce = random_bytes(crypto_secretbox_NONCEBYTES);
    std::string box(plaintext.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()),
                          reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(),
                          reinterpret_cast<const unsigned char*>(nonce.data()),
                          reinterpret_cast<const unsigned char*>(key_.data()));
    return base64(nonce + box);
}

std::optional<std::string> SecretBox::open(std::string_view sealed) const {
    // raw is sized to the Base64 text, which is more than the decoded bytes need; len gives the
    // real length. Anything shorter than a nonce plus a MAC is refused before any slicing.
    std::string raw(sealed.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), sealed.data(), sealed.size(),
                          nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.data());
    const auto* box = nonce + crypto_secretbox_NONCEBYTES;
    const std::size_t box_len = len - crypto_secretbox_NONCEBYTES;
    std::string plain(box_len - crypto_secretbox_MACBYTES, '\0');
    // A wrong key or altered text fails authentication and yields nullopt, never partial
    // plaintext.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, box_len, nonce,
                                   reinterpret_cast<const unsigned char*>(key_.data())) != 0)
        return std::nullopt;
    return plain;
}

}  // namespace vhms::crypto
