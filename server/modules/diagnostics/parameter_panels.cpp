/*
 * Holds the built-in parameter panels as compile-time tables and finds one by looking for its key
 * inside a test's code or name. Each panel pairs a key with a span over its own parameter table,
 * so the tables need no allocation. The lookup upper-cases both inputs once and walks the panels
 * in table order, so the first key found wins.
 */
#include "modules/diagnostics/parameter_panels.hpp"

#include <string>

#include "core/text.hpp"

namespace vhms::diagnostics {
namespace {

// Short alias used in the tables to mark a missing unit or range.
constexpr std::nullopt_t none = std::nullopt;

constexpr PanelParameter kCbc[] = {
    {"Hemoglobin (Hb)", "g/dL", "13.5 - 17.5", "12.0 - 15.5", "11.0 - 14.5"},
    {"Erythrocyte Sedimentation Rate (ESR)", "mm/1st hr", "0 - 15", "0 - 20", "0 - 10"},
    {"Total White Blood Cell Count (WBC)", "/cu mm", "4,000 - 11,000", "4,000 - 11,000", "5,000 - 15,000"},
    {"Platelet Count", "x 10^3/uL", "150 - 450", "150 - 450", "150 - 450"},
    {"Neutrophils", "%", "40 - 75", "40 - 75", none},
    {"Lymphocytes", "%", "20 - 45", "20 - 45", none},
};
constexpr PanelParameter kFbs[] = {
    {"Fasting Blood Sugar (FBS)", "mg/dL", "70 - 100", "70 - 100", "70 - 100"},
};
constexpr PanelParameter kRbs[] = {
    {"Random Blood Sugar (RBS)", "mg/dL", "70 - 140", "70 - 140", none},
};
constexpr PanelParameter kCreatinine[] = {
    {"Serum Creatinine", "mg/dL", "0.7 - 1.3", "0.6 - 1.1", "0.3 - 0.7"},
};
constexpr PanelParameter kLipid[] = {
    {"Total Cholesterol", "mg/dL", "< 200", "< 200", none},
    {"Triglycerides", "mg/dL", "< 150", "< 150", none},
    {"HDL Cholesterol", "mg/dL", "> 40", "> 50", none},
    {"LDL Cholesterol", "mg/dL", "< 100", "< 100", none},
};
constexpr PanelParameter kUrine[] = {
    {"Colour", none, "Pale Yellow", "Pale Yellow", none},
    {"Appearance", none, "Clear", "Clear", none},
    {"Pus Cells", "/HPF", "0 - 5", "0 - 5", none},
    {"RBCs", "/HPF", "Nil", "Nil", none},
    {"Epithelial Cells", "/HPF", "1 - 2", "1 - 2", none},
    {"Albumin", none, "Nil", "Nil", none},
    {"Sugar", none, "Nil", "Nil", none},
};

// The table order decides ties. For example, a code "CBC_RBS" contains both "CBC" and "RBS" but
// gets the CBC panel, because CBC is tried first.
constexpr ParameterPanel kPanels[] = {
    {"CBC", kCbc}, {"FBS", kFbs}, {"RBS", kRbs}, {"CREATININE", kCreatinine}, {"LIPID", kLipid}, {"URINE", kUrine},
};

}  // namespace

std::span<const ParameterPanel> parameter_panels() { return kPanels; }

const ParameterPanel* find_parameter_panel(std::string_view test_code, std::string_view test_name) {
    const std::string code = text::ascii_upper(test_code);
    const std::string name = text::ascii_upper(test_name);
    for (const auto& panel : kPanels)
        if (code.find(panel.key) != std::string::npos || name.find(panel.key) != std::string::npos) return &panel;
    return nullptr;
}

}  // namespace vhms::diagnostics
