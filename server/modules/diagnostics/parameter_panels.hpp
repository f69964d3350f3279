#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace vhms::diagnostics {

// A measured value proposed for a test that has no stored parameters yet. Absent ranges and
// units are nullopt; ranges are display text, never parsed.
struct PanelParameter {
    std::string_view parameter_name;
    std::optional<std::string_view> unit;
    std::optional<std::string_view> reference_range_male;
    std::optional<std::string_view> reference_range_female;
    std::optional<std::string_view> reference_range_child;
};

struct ParameterPanel {
    std::string_view key;  // "CBC", "FBS", "RBS", "CREATININE", "LIPID", "URINE"
    std::span<const PanelParameter> parameters;
};

// The panels in the order they are tried.
std::span<const ParameterPanel> parameter_panels();

// The first panel whose key occurs in the upper-cased test code or name; nullptr when none
// does (BIO_PPBS, for one).
const ParameterPanel* find_parameter_panel(std::string_view test_code, std::string_view test_name);

}  // namespace vhms::diagnostics
