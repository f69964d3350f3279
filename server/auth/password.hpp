#pragma once
#include <string>
#include <string_view>

namespace vhms::auth {

// Argon2id in libsodium's self-describing string form.
std::string hash_password(std::string_view password);
bool verify_password(std::string_view stored_hash, std::string_view password);
// Costs the same time as a real verification; used when the account does not exist, so the
// answer time does not tell which addresses have accounts.
void burn_verification_time(std::string_view password);
// At least 8 characters, counted as Unicode code points, not bytes.
bool password_long_enough(std::string_view password);
// A temporary password for operator-created accounts: 14 characters from an unambiguous
// alphabet with at least one upper, lower, digit and symbol.
std::string generate_temporary_password();

}  // namespace vhms::auth
