/*
 * Turns raw action arguments into result-entry and verification inputs, checking every field
 * before any store call. Text fields are trimmed and capped by the limits below. Any id that is
 * given must be a UUID, else the call is refused with the result-mismatch message. The parameter
 * list is capped at 200 entries, and entries with a blank observed value are dropped.
 */
#include "modules/diagnostics/result_input.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "modules/diagnostics/order_input.hpp"

namespace vhms::diagnostics {
namespace {
constexpr std::size_t kMaxIdChars = 64;
constexpr std::size_t kMaxValues = 200;
constexpr std::size_t kMaxNameChars = 200;
constexpr std::size_t kMaxValueChars = 200;
constexpr std::size_t kMaxRangeChars = 200;
constexpr std::size_t kMaxFindingsChars = 20000;
constexpr std::size_t kMaxRemarksChars = 2000;

// An absent id stays nullopt. A present id that is not a UUID is refused with the same message as
// a result that does not fit the order.
std::optional<std::string> optional_id(const Json& args, std::string_view name, std::string_view label) {
    auto id = args::trimmed_text(args, name, label, kMaxIdChars);
    if (id && !args::is_uuid(*id)) throw ActionError(std::string(kResultMismatch));
    return id;
}

ResultValueInput read_value(const Json& v) {
    if (!v.is_object()) throw ActionError("Invalid argument parameters: expected a list of result values");
    ResultValueInput in;
    // A missing id, name or value becomes an empty string. The store places a non-UUID parameter
    // id by its name, and the caller drops empty values.
    in.parameter_id = args::trimmed_text(v, "parameterId", "Parameter", kMaxIdChars).value_or("");
    in.parameter_name = args::trimmed_text(v, "parameterName", "Parameter name", kMaxNameChars).value_or("");
    in.observed_value = args::trimmed_text(v, "observedValue", "Observed value", kMaxValueChars).value_or("");
    in.unit = args::trimmed_text(v, "unit", "Unit", kMaxRangeChars);
    in.reference_range_male = args::trimmed_text(v, "referenceRangeMale", "Male range", kMaxRangeChars);
    in.reference_range_female = args::trimmed_text(v, "referenceRangeFemale", "Female range", kMaxRangeChars);
    in.reference_range_child = args::trimmed_text(v, "referenceRangeChild", "Child range", kMaxRangeChars);
    in.is_abnormal = args::boolean(v, "isAbnormal").value_or(false);
    in.test_id = optional_id(v, "testId", "Test");
    return in;
}
}  // namespace

SaveResultsInput read_save_results(const Json& args) {
    SaveResultsInput in;
    in.order_id = read_order_id(args);
    in.test_id = optional_id(args, "testId", "Test");
    in.order_item_id = optional_id(args, "orderItemId", "Order item");
    const auto it = args.find("parameters");
    if (it != args.end() && !it->is_null()) {
        // A list that is not an array, or that has more than 200 entries, refuses the whole save.
        // A null or absent list means no values, as in a save of findings alone.
        if (!it->is_array() || it->size() > kMaxValues)
            throw ActionError("Invalid argument parameters: expected at most " + std::to_string(kMaxValues) +
                              " result values");
        for (const Json& v : *it) {
            ResultValueInput value = read_value(v);
            // The blank check comes after read_value has checked the entry, so an over-long or
            // malformed entry refuses the save even when its value is blank.
            if (!value.observed_value.empty()) in.values.push_back(std::move(value));
        }
    }
    in.descriptive_findings = args::trimmed_text(args, "descriptiveFindings", "Findings", kMaxFindingsChars);
    in.clinical_remarks = args::trimmed_text(args, "clinicalRemarks", "Lab remarks", kMaxRemarksChars);
    return in;
}

VerifyInput read_verify(const Json& args) {
    VerifyInput in;
    in.order_id = read_order_id(args);
    in.order_item_id = optional_id(args, "orderItemId", "Order item");
    // An absent remark becomes this fixed sentence, so a verified order always carries a
    // pathologist remark.
    in.pathologist_remarks = args::trimmed_text(args, "pathologistRemarks", "Remarks", kMaxRemarksChars)
                                 .value_or("Verified and authorized by Consultant Pathologist");
    return in;
}

}  // namespace vhms::diagnostics
