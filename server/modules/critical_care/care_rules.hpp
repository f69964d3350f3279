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

// The ward the intake's bed list shows for a bed: "ICU Ward", "CCU Ward" or "General Inpatient
// Ward" by the number's prefix.
std::string intake_ward_label(std::string_view bed_number);

// A bed the intake may admit a unit's patient to (vacancy aside): one linked to the unit, or one
// linked to no unit whose ward label and number, joined by a blank, contain in capitals the
// unit's type or name or one of "ICU", "CCU", "HDU", "SICU", "MICU", "PICU", "NICU".
struct UnitNames {
    std::string_view id, type, name;
};
bool intake_bed_eligible(const UnitNames& unit, const std::optional<std::string>& bed_unit_id,
                         std::string_view bed_number);

// A bed number as the desk typed it, trimmed and upper-cased.
std::string normalized_bed_number(std::string_view typed);

}  // namespace vhms::critical_care
