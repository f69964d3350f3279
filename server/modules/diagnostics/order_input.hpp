#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace vhms::diagnostics {

inline constexpr std::string_view kOrderRequired = "Patient ID and at least one test are required.";
inline constexpr std::string_view kOrderNotFound = "Diagnostic order not found.";
inline constexpr std::size_t kMaxTestsPerOrder = 60;

struct NewOrderInput {
    std::string patient_id;
    std::vector<std::string> test_ids;  // repeats collapsed, first-chosen order kept
    std::optional<std::string> referred_by_doctor_id;
    std::optional<std::string> visit_id;
    std::optional<std::string> clinical_notes;
    std::optional<std::string> request_id;
};

struct OrderQuery {
    std::optional<std::string> patient_id;
    std::optional<std::string> status;
    std::optional<std::string> query;  // order number, barcode, patient name or code
    std::int64_t limit = 500;
};

struct SampleInput {
    std::string order_id;
    std::optional<std::string> barcode;  // typed, trimmed; nullopt: the next of the day's series
    std::optional<std::string> specimen_type;
};

// The arguments of the order actions, checked before anything is read or written; a refusal
// throws ActionError with the text the page shows.
NewOrderInput read_new_order(const Json& args);
OrderQuery read_order_query(const Json& args);
SampleInput read_sample_input(const Json& args);
// The order id of delivery (and of every action that names one order).
std::string read_order_id(const Json& args);

bool is_order_status(std::string_view status);

}  // namespace vhms::diagnostics
