#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/money.hpp"

namespace vhms::diagnostics {

inline constexpr std::string_view kTestNameRequired = "টেস্টের নাম দেওয়া বাধ্যতামূলক (Test name is required)";
inline constexpr std::string_view kCreatePriceInvalid = "সঠিক মূল্য (ফি) প্রদান করুন (Price must be 0 or positive)";
inline constexpr std::string_view kUpdatePriceInvalid = "সঠিক মূল্য (ফি) প্রদান করুন";
inline constexpr std::string_view kTestIdRequired = "Test ID is required";
inline constexpr int kDefaultTurnaroundHours = 2;

struct NewTestInput {
    std::string test_name;
    std::optional<std::string> test_code;  // typed: trimmed and upper-cased; nullopt: automatic
    std::optional<std::string> category_id;
    std::string specimen_type = "None";
    Money price;
    int delivery_turnaround_hours = kDefaultTurnaroundHours;
    std::optional<std::string> request_id;

    // Result tables are measured values exactly for blood and urine specimens.
    bool has_numerical_parameters() const { return specimen_type == "Blood" || specimen_type == "Urine"; }
};

struct TestUpdateInput {
    std::string id;
    Money price;
    std::optional<std::string> test_name;
    std::optional<int> delivery_turnaround_hours;
    std::optional<bool> is_active;

    // Exactly the fields the update writes, as the audit trail records them.
    Json sent_fields() const;
};

// The arguments of createDiagnosticTestAction and updateDiagnosticTestAction, checked before
// anything is read or written; a refusal throws ActionError with the text the page shows.
NewTestInput read_new_test(const Json& args);
TestUpdateInput read_test_update(const Json& args);
// The test id of updateDiagnosticTestAction and deleteDiagnosticTestAction.
std::string read_test_id(const Json& args);

}  // namespace vhms::diagnostics
