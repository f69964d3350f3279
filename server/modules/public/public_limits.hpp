#pragma once
#include <chrono>

namespace vhms::public_site {

// Anonymous reads per client address; writes per client address and per phone number. Addresses are generous because a
// mobile operator puts many visitors behind one; a phone number is one household.
struct Limit {
    int events;
    std::chrono::seconds window;
};

inline constexpr Limit kBookingsPerAddress{30, std::chrono::hours(1)};
inline constexpr Limit kBookingsPerPhone{5, std::chrono::hours(24)};
inline constexpr Limit kInquiriesPerAddress{10, std::chrono::hours(1)};
inline constexpr Limit kInquiriesPerPhone{3, std::chrono::hours(24)};
// Reads: every lobby screen polls every few seconds, and a whole lobby may share one address.
inline constexpr Limit kReadsPerAddress{1200, std::chrono::minutes(10)};

}  // namespace vhms::public_site
