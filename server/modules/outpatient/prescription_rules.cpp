/*
 * Turns raw createPrescription arguments into a checked PrescriptionInput and shapes its parts for
 * storage. Every text field goes through text_field, which trims the text, drops blanks and
 * enforces a per-field character limit from the Limit table, so each refusal names its field.
 * Medicine fields also carry a "Medicine N: " prefix. read_prescription_input checks fields in a
 * fixed order and throws on the first problem, so a caller sees one message at a time.
 * prescription_items_json and format_prescription_number produce the item rows and the readable
 * number that the store writes.
 */
#include "modules/outpatient/prescription_rules.hpp"

#include <cstdio>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/dhaka_time.hpp"
#include "core/text.hpp"

namespace vhms::outpatient {
namespace {

using text::trim;
using text::utf8_length;

// A field's user-facing label, which appears in every refusal message, and its maximum length in
// characters.
struct Limit {
    std::string_view label;
    std::size_t max_chars;
};

// Trimmed text, or nullopt when absent or blank. A NUL would be cut off silently on the way to
// the database, so such text is refused rather than stored shortened.
std::optional<std::string> text_field(const Json& args, std::string_view name, Limit limit,
                                      std::string_view prefix = "") {
    const auto raw = args::text(args, name);
    if (!raw) return std::nullopt;
    std::string t = trim(*raw);
    if (t.empty()) return std::nullopt;
    if (t.find('\0') != std::string::npos)
        throw ActionError(std::string(prefix) + std::string(limit.label) + " contains characters that cannot be stored.");
    // Length counts UTF-8 characters rather than bytes, so a 1000-character diagnosis written in
    // three-byte characters still passes kDiagnosis.
    if (utf8_length(t) > limit.max_chars)
        throw ActionError(std::string(prefix) + std::string(limit.label) + " is too long (at most " +
                          std::to_string(limit.max_chars) + " characters).");
    return t;
}

// Identifiers are only trimmed and blank-checked here, with no length limit; the caller checks
// their format.
std::optional<std::string> id_field(const Json& args, std::string_view name) {
    auto v = args::text(args, name);
    if (!v) return std::nullopt;
    std::string t = trim(*v);
    return t.empty() ? std::nullopt : std::optional<std::string>(std::move(t));
}

constexpr Limit kDiagnosis{"Diagnosis", 1000};
constexpr Limit kChiefComplaints{"Chief complaints", 4000};
constexpr Limit kClinicalFindings{"Clinical findings", 4000};
constexpr Limit kInvestigationAdvice{"Investigation advice", 4000};
constexpr Limit kGeneralAdvice{"General advice", 4000};
constexpr Limit kMedicineName{"medicine name", 200};
constexpr Limit kGenericName{"generic name", 200};
constexpr Limit kDosagePattern{"dosage pattern", 50};
constexpr Limit kDuration{"duration", 100};
constexpr Limit kMealInstruction{"meal instruction", 100};
constexpr Limit kSpecialNotes{"special notes", 500};

PrescriptionItemInput read_item(const Json& item, std::size_t position) {
    // Positions count from 1, so errors for the third medicine read like "Medicine 3: duration is
    // required."
    const std::string prefix = "Medicine " + std::to_string(position) + ": ";
    if (!item.is_object()) throw ActionError(prefix + "expected a medicine record.");
    const auto required = [&](std::string_view name, Limit limit) {
        auto v = text_field(item, name, limit, prefix);
        if (!v) throw ActionError(prefix + std::string(limit.label) + " is required.");
        return *v;
    };
    PrescriptionItemInput out;
    out.medicine_name = required("medicineName", kMedicineName);
    out.dosage_pattern = required("dosagePattern", kDosagePattern);
    out.duration = required("duration", kDuration);
    out.generic_name = text_field(item, "genericName", kGenericName, prefix);
    out.meal_instruction =
        text_field(item, "mealInstruction", kMealInstruction, prefix).value_or(std::string(kDefaultMealInstruction));
    out.special_notes = text_field(item, "specialNotes", kSpecialNotes, prefix);
    return out;
}

}  // namespace

PrescriptionInput read_prescription_input(const Json& a, std::chrono::sys_days today) {
    if (!a.is_object()) throw ActionError("Invalid arguments: expected a prescription record.");
    PrescriptionInput in;
    // Diagnosis is checked first, so a request that lacks it gets that message even when the ids
    // are also bad.
    const auto diagnosis = text_field(a, "diagnosis", kDiagnosis);
    if (!diagnosis) throw ActionError("Clinical diagnosis is mandatory for prescription issuance.");
    in.diagnosis = *diagnosis;

    // A missing id defaults to an empty string, which then fails the uuid check with the same
    // message as a malformed id.
    in.patient_id = trim(args::text_or(a, "patientId", ""));
    in.doctor_id = trim(args::text_or(a, "doctorId", ""));
    if (!args::is_uuid(in.patient_id) || !args::is_uuid(in.doctor_id))
        throw ActionError("Invalid patient or doctor identifier.");
    if (auto visit = id_field(a, "visitId")) {
        // A malformed visit id gets the same message the store gives for a visit that does not
        // belong to the patient.
        if (!args::is_uuid(*visit)) throw ActionError("Visit not found for this patient.");
        in.visit_id = std::move(visit);
    }
    in.request_id = args::request_id(a);

    in.chief_complaints = text_field(a, "chiefComplaints", kChiefComplaints);
    in.clinical_findings = text_field(a, "clinicalFindings", kClinicalFindings);
    in.investigation_advice = text_field(a, "investigationAdvice", kInvestigationAdvice);
    in.general_advice = text_field(a, "generalAdvice", kGeneralAdvice);
    // The ten-character limit is checked before parsing, so longer text is refused as too long. A
    // date equal to today is accepted; only earlier days are refused.
    if (auto followup = text_field(a, "followupDate", {"Follow-up date", 10})) {
        const auto day = parse_date(*followup);
        if (!day) throw ActionError("Follow-up date must be a valid YYYY-MM-DD date.");
        if (*day < today) throw ActionError("Follow-up date cannot be before today.");
        in.followup_date = std::move(followup);
    }

    const auto items = a.find("items");
    // Absent or null items leave the list empty. The count is checked before any item is read, so
    // 41 entries are refused without any per-item messages.
    if (items != a.end() && !items->is_null()) {
        if (!items->is_array()) throw ActionError("Invalid argument items: expected a list");
        if (items->size() > kMaxPrescriptionItems)
            throw ActionError("A prescription can list at most " + std::to_string(kMaxPrescriptionItems) + " medicines.");
        for (std::size_t i = 0; i < items->size(); ++i) in.items.push_back(read_item((*items)[i], i + 1));
    }
    return in;
}

Json prescription_items_json(const std::vector<PrescriptionItemInput>& items) {
    Json rows = Json::array();
    // A missing optional field becomes JSON null, so the store's recordset columns receive SQL
    // NULL. display_order numbers the items from 1 in input order.
    const auto nullable = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        rows.push_back({{"medicine_name", item.medicine_name},
                        {"generic_name", nullable(item.generic_name)},
                        {"dosage_pattern", item.dosage_pattern},
                        {"duration", item.duration},
                        {"meal_instruction", item.meal_instruction},
                        {"special_notes", nullable(item.special_notes)},
                        {"display_order", i + 1}});
    }
    return rows;
}

std::string format_prescription_number(std::chrono::sys_days dhaka_day, std::int64_t n) {
    const std::chrono::year_month_day ymd(dhaka_day);
    char buf[48];
    // The output is a two-digit year, month and day, then the counter padded to at least four
    // digits. For example, n = 7 gives 0007, while n = 12345 prints in full.
    std::snprintf(buf, sizeof buf, "RX-%02d%02u%02u-%04lld", static_cast<int>(ymd.year()) % 100,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<long long>(n));
    return buf;
}

}  // namespace vhms::outpatient
