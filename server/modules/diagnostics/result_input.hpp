#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace vhms::diagnostics {

inline constexpr std::string_view kResultMismatch = "Result does not match this order.";

struct ResultValueInput {
    std::string parameter_id;  // a stored parameter's id, or a provisional panel id
    std::string parameter_name;
    std::string observed_value;  // as typed
    std::optional<std::string> unit;
    std::optional<std::string> reference_range_male;
    std::optional<std::string> reference_range_female;
    std::optional<std::string> reference_range_child;
    bool is_abnormal = false;
    // The catalogue test the value was typed for; nullopt: the save's own test.
    std::optional<std::string> test_id;
};

struct SaveResultsInput {
    std::string order_id;
    std::optional<std::string> test_id;
    std::optional<std::string> order_item_id;
    std::vector<ResultValueInput> values;  // blank observed values left out
    std::optional<std::string> descriptive_findings;
    std::optional<std::string> clinical_remarks;
};

struct VerifyInput {
    std::string order_id;
    std::optional<std::string> order_item_id;  // recorded in the audit trail only
    std::string pathologist_remarks;           // the default remark when none was typed
};

// The arguments of result entry and verification, checked before anything is read or written;
// a refusal throws ActionError.
SaveResultsInput read_save_results(const Json& args);
VerifyInput read_verify(const Json& args);

}  // namespace vhms::diagnostics
