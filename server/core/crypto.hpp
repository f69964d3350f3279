#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vhms::crypto {

std::string random_bytes(std::size_t n);
// 256 random bits as URL-safe Base64 without padding: opaque bearer and link tokens.
std::string random_token();
std::string sha256(std::string_view data);  // raw 32 bytes
std::string sha256_hex(std::string_view data);
std::string hmac_sha1(std::string_view key, std::string_view message);  // raw 20 bytes
std::string base64url(std::string_view bytes);
std::string base64(std::string_view bytes);
bool constant_time_equal(std::string_view a, std::string_view b);

// Authenticated encryption for secrets kept at rest (TOTP seeds). The key is 32 bytes.
class SecretBox {
public:
    explicit SecretBox(std::string key);
    // Loads the key from the hex text in `hex_key`, or, when that is empty, from `key_file`,
    // creating the file (mode 0600) with a fresh key on first use.
    static SecretBox from_setting(std::string_view hex_key, const std::string& key_file);
    std::string seal(std::string_view plaintext) const;  // Base64 text
    std::optional<std::string> open(std::string_view sealed) const;

private:
    std::string key_;
};

}  // namespace vhms::crypto
