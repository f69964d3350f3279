/*
 * Pure critical-care rules with no database access: unit-type membership, range checks on vitals,
 * the early-warning alert, the alert status path, bed-number normalising and the intake's bed
 * eligibility test. The functions stand alone except intake_bed_eligible, which builds the text it
 * searches from intake_ward_label. normalized_bed_number relies on the text helpers for trimming
 * and upper-casing.
 */
#include "modules/critical_care/care_rules.hpp"

#include <array>

#include "core/text.hpp"

namespace vhms::critical_care {

// The comparison is exact and case-sensitive, so "icu" or " ICU" is not a unit type; callers trim
// or upper-case first where they need to.
bool is_unit_type(std::string_view type) {
    for (std::string_view t : {"ICU", "ICCU", "CCU", "SICU", "MICU", "PICU"})
        if (t == type) return true;
    return false;
}

std::optional<std::string> vitals_refusal(const Vitals& v) {
    struct Range {
        // A reference into v rather than a copy, so the table reads the caller's values directly
        // and must not outlive v.
        const std::optional<long long>& value;
        long long low, high;
        const char* text;
    };
    const std::array<Range, 6> ranges{{
        {v.systolic_bp, 40, 300, "Systolic Blood Pressure must be between 40 and 300 mmHg."},
        {v.diastolic_bp, 20, 200, "Diastolic Blood Pressure must be between 20 and 200 mmHg."},
        {v.heart_rate, 20, 300, "Heart Rate must be between 20 and 300 beats per minute."},
        {v.spo2, 40, 100, "Oxygen Saturation (SpO2) must be between 40% and 100%."},
        {v.fio2, 21, 100, "Fraction of Inspired Oxygen (FiO2) must be between 21% and 100%."},
        {v.gcs_score, 3, 15, "Glasgow Coma Scale (GCS) score must be between 3 and 15."},
    }};
    // Unset values are skipped, and the table's order decides which message wins: systolic 20 with
    // SpO2 30 reports the systolic range only.
    for (const auto& r : ranges)
        if (r.value && (*r.value < r.low || *r.value > r.high)) return std::string(r.text);
    return std::nullopt;
}

std::optional<Alert> early_warning(const Vitals& v) {
    // The checks run in a fixed order and the first hit returns: SpO2 85 with GCS 6 raises only
    // the hypoxemia alert. The bounds are strict, so SpO2 90, systolic 90, or pulse 130 or 45
    // raise nothing.
    if (v.spo2 && *v.spo2 < 90)
        return Alert{"CRITICAL", "Severe Hypoxemia: SpO2 at " + std::to_string(*v.spo2) +
                                     "%. Immediate airway check and oxygen titration required."};
    if (v.gcs_score && *v.gcs_score < 8)
        return Alert{"CRITICAL", "Severe Neurological Compromise: GCS score " + std::to_string(*v.gcs_score) +
                                     ". Urgent intubation and airway evaluation required."};
    if (v.systolic_bp && *v.systolic_bp < 90)
        return Alert{"CRITICAL", "Severe Hypotension / Shock: Systolic BP " + std::to_string(*v.systolic_bp) +
                                     " mmHg. Inotrope / fluid bolus required."};
    if (v.heart_rate && (*v.heart_rate > 130 || *v.heart_rate < 45))
        return Alert{"HIGH",
                     "Critical Arrhythmia / Hemodynamic Instability: Pulse " + std::to_string(*v.heart_rate) + " bpm."};
    return std::nullopt;
}

std::optional<std::string_view> next_alert_status(std::string_view from) {
    if (from == "TRIGGERED") return "ACKNOWLEDGED";
    if (from == "ACKNOWLEDGED") return "REVIEWED";
    if (from == "REVIEWED") return "RESOLVED";
    // Nothing follows RESOLVED or an unknown state, so a state can neither be skipped nor go back.
    return std::nullopt;
}

std::string normalized_bed_number(std::string_view typed) { return text::ascii_upper(text::trim(typed)); }

std::string intake_ward_label(std::string_view bed_number) {
    if (bed_number.starts_with("ICU")) return "ICU Ward";
    if (bed_number.starts_with("CCU")) return "CCU Ward";
    return "General Inpatient Ward";
}

bool intake_bed_eligible(const UnitNames& unit, const std::optional<std::string>& bed_unit_id,
                         std::string_view bed_number) {
    // A bed linked to a unit is judged by that id alone, ignoring case. A bed linked to a
    // different unit is refused even when its number matches.
    if (bed_unit_id) return text::ascii_upper(*bed_unit_id) == text::ascii_upper(unit.id);
    // Bed "ICU-03" gives "ICU WARD ICU-03". Bed "HDU-2" gives "GENERAL INPATIENT WARD HDU-2",
    // which then matches the "HDU" token.
    const std::string haystack = text::ascii_upper(intake_ward_label(bed_number) + " " + std::string(bed_number));
    const auto has = [&](std::string_view needle) {
        const std::string upper = text::ascii_upper(needle);
        // An empty needle is refused because find("") returns 0 and would match every bed.
        return !upper.empty() && haystack.find(upper) != std::string::npos;
    };
    if (has(unit.type) || has(unit.name)) return true;
    // These tokens match whatever the unit is: an unlinked bed "ICU-01" is eligible for a CCU unit
    // through "ICU".
    for (const auto token : {"ICU", "CCU", "HDU", "SICU", "MICU", "PICU", "NICU"})
        if (has(token)) return true;
    return false;
}

}  // namespace vhms::critical_care
