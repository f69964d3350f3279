#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace vhms::diagnostics {

// Business numbers of the laboratory, each from a per-organisation counter whose scope is a
// Dhaka month or day.

// The month's counter scope and order number: "202609", "LAB-202609-00001" (more digits past
// 99999).
std::string order_number_scope(std::chrono::system_clock::time_point now);
std::string order_number(std::chrono::system_clock::time_point now, std::int64_t n);

// The day's counter scope and sample barcode: n = 1 gives "SMP-260105-1000", n = 9000 gives
// "-9999", and n = 9001 "-10000".
std::string sample_barcode_scope(std::chrono::system_clock::time_point now);
std::string sample_barcode(std::chrono::system_clock::time_point now, std::int64_t n);

}  // namespace vhms::diagnostics
