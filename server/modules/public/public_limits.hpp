#pragma once
#include <chrono>

namespace vhms::public_site {

// Anonymous writes per client address and per phone number. Addresses are generous because a
// mobile operator puts many visitors behind one; a phone number is one household.
struct Limit {
    int events;
    std::chrono::seconds window;
};

inline constexpr Limit kBookingsPerAddress{30, std::chrono::hours(1)};
inline constexpr Limit kBookingsPerPhone{5, std::chrono::hours(24)};
inline constexpr Limit kInquiriesPerAddress{10, std::chrono::hours(1)};
inline constexpr Limit kInquiriesPerPhone{3, std::chrono::hours(24)};

}  // namespace vhms::public_site
