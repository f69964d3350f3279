#pragma once
#include <optional>
#include <string>
#include <string_view>

// Critical care's pure rules: no database, unit-tested.
namespace vhms::critical_care {

inline constexpr std::size_t kMaxShortText = 120;
inline constexpr std::size_t kMaxLongText = 4000;

// "ICU", "ICCU", "CCU", "SICU", "MICU" or "PICU".
bool is_unit_type(std::string_view type);

// One bedside reading; a value not taken stays unset.
struct Vitals {
    std::optional<long long> systolic_bp, diastolic_bp, heart_rate, spo2, fio2, gcs_score;
};

// The first value outside its range, as the text the nurse reads; nullopt when all are in range.
std::optional<std::string> vitals_refusal(const Vitals& v);

struct Alert {
    std::string level;  // "CRITICAL" or "HIGH"
    std::string text;
};

// The early-warning rule: the first matching condition only.
std::optional<Alert> early_warning(const Vitals& v);

// The alert states follow one path; the state that may follow `from`, or nullopt at its end.
std::optional<std::string_view> next_alert_status(std::string_view from);

// A bed number as the desk typed it, trimmed and upper-cased.
std::string normalized_bed_number(std::string_view typed);

}  // namespace vhms::critical_care
