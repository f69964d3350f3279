/*
 * Pure helpers for commission rates kept as integer hundredths of a percent, commission arithmetic
 * on paisa, the text forms of agent codes and settlement numbers, and membership tests for the
 * fixed type lists.
 */
#include "modules/referrals/referral_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace vhms::referrals {

std::optional<std::int64_t> rate_from_percent(double percent) {
    if (!std::isfinite(percent)) return std::nullopt;
    const double hundredths = percent * 100.0;
    const auto rounded = static_cast<std::int64_t>(std::llround(hundredths));
    // 7.5 gives 750 exactly. 7.555 gives 755.5, which rounds to 756 but is 0.5 off, so it is
    // refused as having more than two decimals. The 1e-6 tolerance absorbs binary error, as in 7.3
    // * 100 = 729.99999...
    if (std::fabs(hundredths - static_cast<double>(rounded)) > 1e-6) return std::nullopt;
    if (rounded < kMinRate || rounded > kMaxRate) return std::nullopt;
    return rounded;
}

std::string rate_text(std::int64_t hundredths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return buf;
}

std::int64_t rate_from_text(std::string_view text) {
    const auto m = Money::parse(text);  // two decimals, exactly as money has them
    return m ? m->paisa() : 0;
}

double rate_percent(std::int64_t hundredths) { return static_cast<double>(hundredths) / 100.0; }

Money commission_on(Money base, std::int64_t rate_hundredths) {
    if (base <= Money() || rate_hundredths <= 0) return Money();
    // Adding 5000 before dividing by 10000 rounds half up. For example, a base of 12345.67
    // (1234567 paisa) at 750 gives 925930250 / 10000 = 92593 paisa, i.e. 925.93.
    return Money::from_paisa((base.paisa() * rate_hundredths + 5000) / 10000);
}

std::string format_agent_code(std::int64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "REF-%05lld", static_cast<long long>(value));
    return buf;
}

std::string format_settlement_number(std::string_view year, std::int64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(value));
    return "RCS-" + std::string(year) + "-" + buf;
}

bool is_agent_type(std::string_view type) {
    return std::find(std::begin(kAgentTypes), std::end(kAgentTypes), type) != std::end(kAgentTypes);
}

bool is_payout_method(std::string_view method) {
    return std::find(std::begin(kPayoutMethods), std::end(kPayoutMethods), method) != std::end(kPayoutMethods);
}

}  // namespace vhms::referrals
