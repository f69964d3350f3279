#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

// The console's inputs as the server accepts them, checked before anything is read or written.
// No database: unit-tested. The discharge form: every text trimmed (blank is absent) and
// bounded; the enumerations, dates, birth weight and medicine rows checked.
namespace vhms::ipd {

struct MedicineRow {
    std::string name;
    std::optional<std::string> formulation, dosage, timing, duration, instructions;
};

struct DischargeInput {
    std::string visit_id;
    std::string discharge_type = "NORMAL";
    std::optional<std::string> condition_at_discharge;
    std::string final_diagnosis;
    std::optional<std::string> consultant_doctor_id, consultant_name, consultant_designation, bmdc_reg_number;
    std::optional<std::string> hospital_course, investigations_summary;
    std::vector<std::string> presenting_features;
    std::optional<std::string> operation_name, indication, operation_date, operation_time, surgeon_name;
    std::optional<std::string> assistant_surgeons, assistant_surgeon_1, assistant_surgeon_2;
    std::optional<std::string> anaesthetist_name, anaesthesia_type, operative_findings;
    std::optional<std::string> baby_sex, baby_weight_kg, baby_apgar_score, baby_notes;
    std::vector<MedicineRow> medications;
    std::optional<std::string> rest_duration, heavy_work_restriction;
    std::optional<std::string> stitch_removal_date, followup_date, followup_instructions, discharge_advice;
};

// Throws ActionError with the desk's text for the first fault found.
DischargeInput parse_discharge_input(const Json& args);

Json medications_json(const std::vector<MedicineRow>& rows);

// The typed patient code with every character but ASCII letters, digits, '_' and '-' removed
// ("P-202609 00001." -> "P-20260900001"), for an exact look-up.
std::string cleaned_patient_code(std::string_view typed);

}  // namespace vhms::ipd
