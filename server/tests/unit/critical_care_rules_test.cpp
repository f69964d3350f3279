#include <gtest/gtest.h>

#include "modules/critical_care/care_rules.hpp"

namespace vhms::critical_care {
namespace {

TEST(CriticalCareRules, EarlyWarningTakesTheFirstMatchingRuleOnly) {
    struct Case {
        Vitals v;
        const char* level;  // nullptr: nothing triggers
        const char* starts;
    };
    const Case cases[] = {
        {{120, 80, 82, 88, 40, 6}, "CRITICAL", "Severe Hypoxemia: SpO2 at 88%."},
        {{120, 80, 82, 90, 40, 8}, nullptr, ""},
        {{90, 60, 130, 90, 40, 8}, nullptr, ""},
        {{85, 60, 140, 95, 40, 7}, "CRITICAL", "Severe Neurological Compromise: GCS score 7."},
        {{85, 60, 140, 95, 40, 12}, "CRITICAL", "Severe Hypotension / Shock: Systolic BP 85 mmHg."},
        {{120, 80, 131, 95, 40, 12}, "HIGH", "Critical Arrhythmia / Hemodynamic Instability: Pulse 131 bpm."},
        {{120, 80, 44, 95, 40, 12}, "HIGH", "Critical Arrhythmia / Hemodynamic Instability: Pulse 44 bpm."},
        {{120, 80, 45, 95, 40, 12}, nullptr, ""},
        {{}, nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto alert = early_warning(c.v);
        ASSERT_EQ(alert.has_value(), c.level != nullptr) << c.starts;
        if (!alert) continue;
        EXPECT_EQ(alert->level, c.level);
        EXPECT_EQ(alert->text.rfind(c.starts, 0), 0u) << alert->text;
    }
}

TEST(CriticalCareRules, EachVitalIsRefusedJustOutsideItsRangeAndTakenAtItsEdges) {
    struct Edge {
        std::optional<long long> Vitals::*field;
        long long low, high;
        const char* text;
    };
    const Edge edges[] = {
        {&Vitals::systolic_bp, 40, 300, "Systolic Blood Pressure must be between 40 and 300 mmHg."},
        {&Vitals::diastolic_bp, 20, 200, "Diastolic Blood Pressure must be between 20 and 200 mmHg."},
        {&Vitals::heart_rate, 20, 300, "Heart Rate must be between 20 and 300 beats per minute."},
        {&Vitals::spo2, 40, 100, "Oxygen Saturation (SpO2) must be between 40% and 100%."},
        {&Vitals::fio2, 21, 100, "Fraction of Inspired Oxygen (FiO2) must be between 21% and 100%."},
        {&Vitals::gcs_score, 3, 15, "Glasgow Coma Scale (GCS) score must be between 3 and 15."},
    };
    for (const auto& e : edges) {
        for (long long ok : {e.low, e.high}) {
            Vitals v;
            v.*e.field = ok;
            EXPECT_EQ(vitals_refusal(v), std::nullopt) << e.text << ok;
        }
        for (long long bad : {e.low - 1, e.high + 1}) {
            Vitals v;
            v.*e.field = bad;
            EXPECT_EQ(vitals_refusal(v), std::optional<std::string>(e.text)) << bad;
        }
    }
}

TEST(CriticalCareRules, TheIntakeTakesTheUnitsOwnBedsAndUnlinkedBedsNamedLikeACareUnit) {
    const UnitNames hdu{"u-hdu", "HDU", "High Dependency Unit"};
    const std::optional<std::string> none, own = std::string("U-HDU"), other = std::string("u-icu");
    struct Case {
        std::optional<std::string> linked;
        const char* number;
        bool eligible;
    } cases[] = {
        {own, "BED-7", true},           // linked to the unit, whatever its number
        {other, "HDU-1", false},        // another unit's bed, even with the unit's type in its number
        {none, "hdu-2", true},          // the type, in any case
        {none, "ICU-01", true},         // any care unit's token counts, as the desk's list shows it
        {none, "W2-NICU-3", true},
        {none, "BED-101", false},       // a general ward's bed
        {none, "CABIN-HIGH", false},
    };
    for (const auto& c : cases) EXPECT_EQ(intake_bed_eligible(hdu, c.linked, c.number), c.eligible) << c.number;
    EXPECT_TRUE(intake_bed_eligible({"u", "XCU", "Inpatient"}, none, "W-1")) << "the name is looked for in the ward too";
}

}  // namespace
}  // namespace vhms::critical_care
