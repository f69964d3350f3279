#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace vhms::patients {

// Business numbers, all counted per organisation; the counter is at least four digits wide and
// grows beyond that rather than wrapping.
// "P-2026-0042": per Dhaka calendar year.
std::string format_patient_code(std::chrono::sys_days dhaka_day, std::int64_t n);
// "VH-260105-0007": hospital code, Dhaka day, count of that day.
std::string format_registration_serial(std::string_view hospital_code, std::chrono::sys_days dhaka_day,
                                       std::int64_t n);
// "EP-260105-0003"
std::string format_episode_number(std::chrono::sys_days dhaka_day, std::int64_t n);
// "TMP-260105-0004": an emergency arrival registered before anyone knows who it is.
std::string format_emergency_temp_id(std::chrono::sys_days dhaka_day, std::int64_t n);
// "OPD-260105-0012", "IPD-...", "EMERGENCY" is shortened to "ER-".
std::string format_visit_number(std::string_view visit_type, std::chrono::sys_days dhaka_day, std::int64_t n);

}  // namespace vhms::patients
