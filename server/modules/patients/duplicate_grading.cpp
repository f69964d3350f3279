/*
 * Turns the rows found by the duplicate reads into a graded result. duplicate_keys prepares the
 * comparison values once. DuplicateGrader gives each row a deduplicated reason and a candidate
 * whose signal starts with "HIGH", "MEDIUM" or "LOW". DuplicateResult takes its confidence from
 * the strongest prefix present, decides from that whether a registration is blocked, and
 * serialises itself to JSON. Call order matters: a patient keeps the first signal it was found by,
 * so feeding identity matches before phone matches lets an NID match win.
 */
#include "modules/patients/duplicate_grading.hpp"

#include <algorithm>

#include "core/bd_phone.hpp"
#include "modules/patients/name_similarity.hpp"
#include "modules/patients/patient_rules.hpp"

namespace vhms::patients {
namespace {
// Name similarity must be strictly above this value; a score of exactly 0.7 falls through to a LOW
// phone match.
constexpr double kSameNameThreshold = 0.7;

bool any_signal(const std::vector<DuplicateResult::Candidate>& list, std::string_view grade) {
    // Compares by prefix, so "HIGH: Exact NID" counts as HIGH.
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.match_signal.starts_with(grade); });
}
}  // namespace

DuplicateKeys duplicate_keys(const DuplicateInput& in) {
    DuplicateKeys k;
    k.normalized_phone = normalize_bd_phone(in.phone);
    k.typed_phone = clean_search_text(in.phone);
    // The emergency phone is set only when it is non-blank after trimming. It is normalised first
    // and then cleaned, whereas the main phone is kept in both its normalised and typed forms.
    if (!trim(in.emergency_phone).empty()) k.emergency_phone = clean_search_text(normalize_bd_phone(in.emergency_phone));
    k.nid = compact_nid(in.nid);
    return k;
}

std::string DuplicateResult::confidence() const {
    // The strongest signal wins: candidates graded LOW and MEDIUM give "MEDIUM".
    if (any_signal(matched, "HIGH")) return "HIGH";
    if (any_signal(matched, "MEDIUM")) return "MEDIUM";
    return matched.empty() ? "NONE" : "LOW";
}

bool DuplicateResult::blocks_registration() const {
    const std::string c = confidence();
    // A result made only of LOW phone matches (a shared number with a different name and birth
    // date) is reported but does not block.
    return has_duplicate() && (c == "HIGH" || c == "MEDIUM");
}

Json DuplicateResult::to_json() const {
    Json patients = Json::array();
    for (const auto& c : matched) {
        patients.push_back({{"id", c.patient.id},
                            {"patient_code", c.patient.patient_code},
                            {"full_name", c.patient.full_name},
                            {"phone", c.patient.phone},
                            {"gender", c.patient.gender},
                            {"dob", c.patient.dob ? Json(*c.patient.dob) : Json(nullptr)},
                            {"matchSignal", c.match_signal}});
    }
    return {{"hasDuplicate", has_duplicate()},
            {"confidence", confidence()},
            {"reasons", reasons},
            {"matchedPatients", std::move(patients)}};
}

void DuplicateGrader::add_reason(std::string reason) {
    // Skips a reason whose exact text is already listed. Two patients stored with the same phone
    // and both graded as shared numbers therefore add one reason.
    if (std::find(result_.reasons.begin(), result_.reasons.end(), reason) == result_.reasons.end())
        result_.reasons.push_back(std::move(reason));
}

void DuplicateGrader::add_candidate(const PatientMatch& p, std::string signal) {
    // Looks for the patient's id among earlier candidates. A later, stronger signal for the same
    // patient is dropped, not upgraded.
    const bool known = std::any_of(result_.matched.begin(), result_.matched.end(),
                                   [&](const auto& c) { return c.patient.id == p.id; });
    if (!known) result_.matched.push_back({p, std::move(signal)});
}

void DuplicateGrader::add_identity_match(const PatientMatch& p, std::string_view shown) {
    // Leaves out the patient being edited, so it never matches itself. An empty exclusion id
    // leaves out no one.
    if (!in_.exclude_patient_id.empty() && p.id == in_.exclude_patient_id) return;
    add_reason("Exact National ID (NID) match: " + std::string(shown));
    add_candidate(p, "HIGH: Exact NID");
}

void DuplicateGrader::add_phone_match(const PatientMatch& p) {
    if (!in_.exclude_patient_id.empty() && p.id == in_.exclude_patient_id) return;
    const std::string input_dob = trim(in_.dob);
    // Birth date is tested before name. Same phone and same date gives MEDIUM even when the name
    // would also score above the threshold. For example, "2001-04-09" on both sides gives MEDIUM,
    // not HIGH.
    if (p.dob && !p.dob->empty() && !input_dob.empty() && *p.dob == input_dob) {
        add_reason("Same phone number (" + p.phone + ") and exact Date of Birth (" + *p.dob + ")");
        add_candidate(p, "MEDIUM: Same Phone + Same Date of Birth");
    } else if (name_similarity(in_.full_name, p.full_name) > kSameNameThreshold) {
        add_reason("Same phone (" + p.phone + ") with matching patient name (" + p.full_name + ")");
        add_candidate(p, "HIGH: Same Phone + High Name Similarity");
    } else {
        // Neither the date nor the name matched, so the shared phone alone is graded LOW.
        add_reason("Shared mobile number: " + p.phone + " (family or guardian sharing)");
        add_candidate(p, "LOW: Phone Match");
    }
}

}  // namespace vhms::patients
