#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/money.hpp"

namespace vhms::referrals {

// Commission rates are kept in hundredths of a percent (7.5 % -> 750), so the arithmetic on
// paisa stays exact.
inline constexpr std::int64_t kMinRate = 100;
inline constexpr std::int64_t kMaxRate = 4000;
inline constexpr std::int64_t kDefaultRate = 1000;
inline constexpr std::string_view kRateRefusal = "Commission rate must be between 1% and 40%.";

// A typed rate in percent; nullopt outside 1-40 or with more than two decimals.
std::optional<std::int64_t> rate_from_percent(double percent);
// A rate as numeric text ("7.50"), the form PostgreSQL numeric(5,2) reads and writes.
std::string rate_text(std::int64_t hundredths);
// numeric text back to hundredths; 0 when unreadable.
std::int64_t rate_from_text(std::string_view text);
double rate_percent(std::int64_t hundredths);

// base x rate / 100, half a paisa rounding up; a negative base earns nothing.
Money commission_on(Money base, std::int64_t rate_hundredths);

// "REF-00042"; more digits once the series outgrows five.
std::string format_agent_code(std::int64_t value);
// "RCS-2026-00001", per Dhaka year.
std::string format_settlement_number(std::string_view year, std::int64_t value);

inline constexpr std::string_view kAgentTypes[] = {"DOCTOR", "COMMUNITY_PC", "ORGANIZATION", "STAFF"};
inline constexpr std::string_view kPayoutMethods[] = {"BANK_TRANSFER", "CASH", "BKASH", "NAGAD", "ROCKET", "UPAY"};
bool is_agent_type(std::string_view type);
bool is_payout_method(std::string_view method);

}  // namespace vhms::referrals
