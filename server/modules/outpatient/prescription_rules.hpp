#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace vhms::outpatient {

inline constexpr std::string_view kDefaultMealInstruction = "After meal";
inline constexpr std::size_t kMaxPrescriptionItems = 40;

struct PrescriptionItemInput {
    std::string medicine_name;
    std::optional<std::string> generic_name;
    std::string dosage_pattern;
    std::string duration;
    std::string meal_instruction{kDefaultMealInstruction};
    std::optional<std::string> special_notes;
};

struct PrescriptionInput {
    std::string patient_id;
    std::string doctor_id;
    std::optional<std::string> visit_id;
    std::string diagnosis;
    std::optional<std::string> chief_complaints;
    std::optional<std::string> clinical_findings;
    std::optional<std::string> investigation_advice;
    std::optional<std::string> general_advice;
    std::optional<std::string> followup_date;  // YYYY-MM-DD
    std::optional<std::string> request_id;
    std::vector<PrescriptionItemInput> items;  // in the order entered
};

// The arguments of createPrescriptionAction, trimmed and checked before anything is read or
// written; a refusal throws ActionError with the text the page shows. `today` is the Dhaka
// business day, the earliest follow-up date accepted.
PrescriptionInput read_prescription_input(const Json& args, std::chrono::sys_days today);

// The stored item rows, numbered from 1 in the order entered.
Json prescription_items_json(const std::vector<PrescriptionItemInput>& items);

// "RX-260105-0007": the Dhaka day and that day's count for the organisation.
std::string format_prescription_number(std::chrono::sys_days dhaka_day, std::int64_t n);

}  // namespace vhms::outpatient
