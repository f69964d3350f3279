/*
 * Formats the laboratory's business numbers from a counter value and the current Dhaka date.
 * Orders are numbered within a month scope and sample barcodes within a day scope.
 */
#include "modules/diagnostics/order_numbers.hpp"

#include <cstdio>

#include "core/dhaka_time.hpp"

namespace vhms::diagnostics {
namespace {
// Barcode serials start here, so counter value 1 becomes 1000 and value n becomes 999 + n.
constexpr std::int64_t kFirstBarcodeNumber = 1000;

std::chrono::year_month_day dhaka_date(std::chrono::system_clock::time_point now) {
    return std::chrono::year_month_day(dhaka_day(now));
}
}  // namespace

std::string order_number_scope(std::chrono::system_clock::time_point now) {
    const auto d = dhaka_date(now);
    char buf[16];
    // Year and zero-padded month, for example September 2026 gives "202609".
    std::snprintf(buf, sizeof buf, "%04d%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()));
    return buf;
}

std::string order_number(std::chrono::system_clock::time_point now, std::int64_t n) {
    char buf[48];
    // Five digits minimum: n = 42 gives "LAB-202609-00042", and n = 123456 prints all six digits.
    std::snprintf(buf, sizeof buf, "LAB-%s-%05lld", order_number_scope(now).c_str(), static_cast<long long>(n));
    return buf;
}

std::string sample_barcode_scope(std::chrono::system_clock::time_point now) { return dhaka_date_string(now); }

std::string sample_barcode(std::chrono::system_clock::time_point now, std::int64_t n) {
    const auto d = dhaka_date(now);
    char buf[48];
    // Two-digit year, month and day: 5 January 2026 with n = 1 gives "SMP-260105-1000".
    std::snprintf(buf, sizeof buf, "SMP-%02d%02u%02u-%lld", static_cast<int>(d.year()) % 100,
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                  static_cast<long long>(kFirstBarcodeNumber - 1 + n));
    return buf;
}

}  // namespace vhms::diagnostics
