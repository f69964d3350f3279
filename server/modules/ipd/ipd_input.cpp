/*
 * Validates the discharge form's JSON into a DischargeInput, and provides two helpers used
 * elsewhere: medications_json for storing medicine rows and cleaned_patient_code for code lookups.
 * Each field passes through args::trimmed_text with a length cap, then through its own rule: fixed
 * choices, dates, HH:MM times, a bounded weight, or line and row counts. The first broken rule
 * throws ActionError with a message for the desk. Optional fields stay nullopt when absent.
 */
#include "modules/ipd/ipd_input.hpp"

#include <array>
#include <regex>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/dhaka_time.hpp"
#include "core/text.hpp"

namespace vhms::ipd {
namespace {
// kShort caps names and short fields, kLong caps narrative text; the line and medicine counts
// bound the two list fields.
constexpr std::size_t kShort = 200;
constexpr std::size_t kLong = 8000;
constexpr std::size_t kMaxLines = 50;
constexpr std::size_t kMaxMedicines = 40;

// Marked noreturn so helpers such as one_of can end on a call to fail without a return statement.
[[noreturn]] void fail(const std::string& message) { throw ActionError(message); }

std::optional<std::string> short_text(const Json& a, std::string_view name, std::string_view label) {
    return args::trimmed_text(a, name, label, kShort);
}
std::optional<std::string> long_text(const Json& a, std::string_view name, std::string_view label) {
    return args::trimmed_text(a, name, label, kLong);
}

template <std::size_t N>
std::optional<std::string> one_of(const Json& a, std::string_view name, const std::array<const char*, N>& allowed,
                                  const std::string& refusal) {
    // Absent gives nullopt, so the caller's value_or can supply a default. Matching is exact and
    // case-sensitive: "lama" is refused, "LAMA" accepted.
    auto value = short_text(a, name, name);
    if (!value) return std::nullopt;
    for (const char* option : allowed)
        if (*value == option) return value;
    fail(refusal);
}

std::optional<std::string> date_arg(const Json& a, std::string_view name, std::string_view label) {
    auto value = short_text(a, name, label);
    // Only validated here; the text is returned as typed and cast to ::date by the summary insert.
    if (value && !parse_date(*value)) fail(std::string(label) + " must be a date (YYYY-MM-DD).");
    return value;
}

std::optional<std::string> time_arg(const Json& a) {
    auto value = short_text(a, "operationTime", "Operation time");
    // A 24-hour clock with a two-digit hour: "09:30" and "23:59" pass, while "9:30" and "24:00"
    // are refused.
    static const std::regex hh_mm("([01][0-9]|2[0-3]):[0-5][0-9]");
    if (value && !std::regex_match(*value, hh_mm)) fail("Operation time must be a time of day (HH:MM).");
    return value;
}

// Kilograms with at most two decimals, above 0 and at most 10; as the numeric text to store.
std::optional<std::string> weight_arg(const Json& a) {
    // Accepts a JSON number or a string. A number is rendered with dump, so 3.25 becomes "3.25".
    // The regex allows one or two integer digits and up to two decimals, so "100" and "3.333" fail
    // it. "0" matches but fails the above-zero check, and "10.5" fails the at-most-10 check.
    const auto it = a.find("babyWeightKg");
    if (it == a.end() || it->is_null()) return std::nullopt;
    std::string written;
    if (it->is_string())
        written = text::trim(it->get<std::string>());
    else if (it->is_number())
        written = it->dump();
    else
        fail("Birth weight must be a number of kilograms.");
    if (written.empty()) return std::nullopt;
    static const std::regex kilograms("[0-9]{1,2}(\\.[0-9]{1,2})?");
    if (!std::regex_match(written, kilograms) || std::stod(written) <= 0 || std::stod(written) > 10)
        fail("Birth weight must be between 0 and 10 kg, with at most two decimals.");
    return written;
}

// A list of lines, or one text with a line per feature.
std::vector<std::string> feature_lines(const Json& a) {
    // A string is split on '\n', and the loop's start <= size bound also yields the piece after a
    // trailing newline. For example, "Fever\nVomiting\n" gives "Fever", "Vomiting" and "". Pieces
    // for which long_text returns no value are dropped.
    const auto it = a.find("presentingFeatures");
    std::vector<std::string> lines;
    if (it == a.end() || it->is_null()) return lines;
    Json items = Json::array();
    if (it->is_string()) {
        const std::string all = it->get<std::string>();
        std::size_t start = 0;
        while (start <= all.size()) {
            const std::size_t end = std::min(all.find('\n', start), all.size());
            items.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    } else if (it->is_array()) {
        items = *it;
    } else {
        fail("Presenting complaints must be text, one complaint per line.");
    }
    for (const Json& item : items) {
        if (!item.is_string()) fail("Presenting complaints must be text, one complaint per line.");
        // Each item is wrapped in a one-key object so long_text's trimming and 8000-character cap
        // apply per line.
        if (auto line = long_text(Json{{"line", item}}, "line", "A presenting complaint")) lines.push_back(*line);
    }
    if (lines.size() > kMaxLines) fail("Presenting complaints: at most " + std::to_string(kMaxLines) + " lines.");
    return lines;
}

std::vector<MedicineRow> medicine_rows(const Json& a) {
    const auto it = a.find("medicationsSchedule");
    std::vector<MedicineRow> rows;
    if (it == a.end() || it->is_null()) return rows;
    if (!it->is_array()) fail("Take-home medicines must be a list of medicine rows.");
    // The count is checked before any row is parsed. Row labels are 1-based, so a nameless third
    // row reports "Medicine row 3 needs a medicine name."
    if (it->size() > kMaxMedicines) fail("At most " + std::to_string(kMaxMedicines) + " take-home medicines.");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& row = (*it)[i];
        const std::string label = "Medicine row " + std::to_string(i + 1);
        if (!row.is_object()) fail(label + " is not a medicine entry.");
        auto name = short_text(row, "name", label + " name");
        if (!name) fail(label + " needs a medicine name.");
        rows.push_back({*name, short_text(row, "formulation", label + " form"),
                        short_text(row, "dosage", label + " dosage"), short_text(row, "timing", label + " timing"),
                        short_text(row, "duration", label + " duration"),
                        short_text(row, "instructions", label + " instructions")});
    }
    return rows;
}
}  // namespace

DischargeInput parse_discharge_input(const Json& a) {
    DischargeInput in;
    in.visit_id = short_text(a, "visitId", "Visit").value_or("");
    // A missing visit id gets the same message as an unknown visit.
    if (in.visit_id.empty()) fail("Active visit not found in your organization.");
    const auto diagnosis = long_text(a, "finalDiagnosis", "Final diagnosis");
    if (!diagnosis || text::utf8_length(*diagnosis) < 2) fail("Final diagnosis is mandatory for patient discharge.");
    in.final_diagnosis = *diagnosis;
    in.consultant_doctor_id = short_text(a, "consultantDoctorId", "Consultant");
    in.consultant_name = short_text(a, "consultantName", "Consultant name");
    in.consultant_designation = short_text(a, "consultantDesignation", "Consultant designation");
    in.bmdc_reg_number = short_text(a, "bmdcRegNumber", "BMDC registration number");
    // Without a doctor id, both a typed name and a BMDC number are required. With one, neither is,
    // because consultant_of fills them from the doctor record.
    if (!in.consultant_doctor_id && !in.consultant_name)
        fail("Consultant doctor name or selection is mandatory on discharge certificate.");
    if (!in.consultant_doctor_id && !in.bmdc_reg_number)
        fail("Doctor BMDC registration number is mandatory on discharge certificate.");

    // An absent discharge type defaults to NORMAL; condition at discharge has no default and stays
    // nullopt.
    in.discharge_type = one_of(a, "dischargeType", std::array{"NORMAL", "DOR", "LAMA", "REFERRED", "DECEASED"},
                               "Discharge type must be NORMAL, DOR, LAMA, REFERRED or DECEASED.")
                            .value_or("NORMAL");
    in.condition_at_discharge =
        one_of(a, "conditionAtDischarge", std::array{"STABLE", "IMPROVED", "CRITICAL", "EXPIRED"},
               "Condition at discharge must be STABLE, IMPROVED, CRITICAL or EXPIRED.");
    in.hospital_course = long_text(a, "hospitalCourse", "Hospital course");
    in.investigations_summary = long_text(a, "investigationsSummary", "Investigations");
    in.presenting_features = feature_lines(a);

    in.operation_name = short_text(a, "operationName", "Operation name");
    in.indication = long_text(a, "indication", "Indication");
    in.operation_date = date_arg(a, "operationDate", "Operation date");
    in.operation_time = time_arg(a);
    in.surgeon_name = short_text(a, "surgeonName", "Operating surgeon");
    in.assistant_surgeon_1 = short_text(a, "assistantSurgeon1", "Assistant surgeon 1");
    in.assistant_surgeon_2 = short_text(a, "assistantSurgeon2", "Assistant surgeon 2");
    in.assistant_surgeons = short_text(a, "assistantSurgeons", "Assistant surgeons");
    // An explicit assistantSurgeons value wins. Otherwise both names join as "A, B", and a single
    // name is used alone.
    if (!in.assistant_surgeons && (in.assistant_surgeon_1 || in.assistant_surgeon_2))
        in.assistant_surgeons = in.assistant_surgeon_1 && in.assistant_surgeon_2
                                    ? *in.assistant_surgeon_1 + ", " + *in.assistant_surgeon_2
                                    : in.assistant_surgeon_1.value_or(in.assistant_surgeon_2.value_or(""));
    in.anaesthetist_name = short_text(a, "anaesthetistName", "Anaesthetist name");
    in.anaesthesia_type = short_text(a, "anaesthesiaType", "Anaesthesia type");
    in.operative_findings = long_text(a, "operativeFindings", "Operative findings");

    in.baby_sex = one_of(a, "babySex", std::array{"MALE", "FEMALE"}, "Baby sex must be MALE or FEMALE.");
    in.baby_weight_kg = weight_arg(a);
    in.baby_apgar_score = short_text(a, "babyApgarScore", "APGAR score");
    in.baby_notes = long_text(a, "babyNotes", "Baby clinical note");

    in.medications = medicine_rows(a);
    in.rest_duration = short_text(a, "restDuration", "Rest duration");
    in.heavy_work_restriction = short_text(a, "heavyWorkRestriction", "Heavy work restriction");
    in.stitch_removal_date = date_arg(a, "stitchRemovalDate", "Stitch removal date");
    in.followup_date = date_arg(a, "followupDate", "Follow-up date");
    in.followup_instructions = long_text(a, "followupInstructions", "Follow-up instructions");
    in.discharge_advice = long_text(a, "dischargeAdvice", "Discharge advice");
    return in;
}

Json medications_json(const std::vector<MedicineRow>& rows) {
    Json list = Json::array();
    // Absent optional fields become JSON null, so every stored row carries all six keys.
    const auto value = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
    for (const auto& r : rows)
        list.push_back({{"name", r.name},
                        {"formulation", value(r.formulation)},
                        {"dosage", value(r.dosage)},
                        {"timing", value(r.timing)},
                        {"duration", value(r.duration)},
                        {"instructions", value(r.instructions)}});
    return list;
}

// Keeps only ASCII letters, digits, '_' and '-', dropping spaces, other punctuation and every
// non-ASCII byte without changing case; " p-0012 " becomes "p-0012".
std::string cleaned_patient_code(std::string_view typed) {
    std::string code;
    for (const char c : typed)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            code.push_back(c);
    return code;
}

}  // namespace vhms::ipd
