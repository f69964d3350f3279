#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace vhms::patients {

struct DuplicateInput {
    std::string organization_id;
    std::string full_name;
    std::string phone;
    std::string dob;  // "YYYY-MM-DD" or empty
    std::string gender;
    std::string nid;
    std::string emergency_phone;
    std::string exclude_patient_id;
};

// The values the reads compare against, prepared once from the input.
struct DuplicateKeys {
    std::string normalized_phone;
    std::string typed_phone;      // as typed, search punctuation removed
    std::string emergency_phone;  // normalised, search punctuation removed; empty when none
    std::string nid;              // white space and hyphens removed; empty when none
};
DuplicateKeys duplicate_keys(const DuplicateInput& in);

// An existing patient as the reads return it.
struct PatientMatch {
    std::string id, patient_code, full_name, phone, gender;
    std::optional<std::string> dob;
};

struct DuplicateResult {
    struct Candidate {
        PatientMatch patient;
        std::string match_signal;
    };
    std::vector<std::string> reasons;
    std::vector<Candidate> matched;

    bool has_duplicate() const { return !matched.empty(); }
    // "HIGH", "MEDIUM", "LOW" or "NONE"
    std::string confidence() const;
    // Strong enough evidence to stop a registration.
    bool blocks_registration() const;
    // {hasDuplicate, confidence, reasons, matchedPatients[{id, patient_code, ..., matchSignal}]}
    Json to_json() const;
};

// Collects candidates in the order the reads find them; a patient is listed once, with the signal
// it was first found by, while every reason is kept (each text once).
class DuplicateGrader {
public:
    explicit DuplicateGrader(const DuplicateInput& in) : in_(in) {}
    // A patient sharing the identity number; `shown` is the stored number quoted in the reason.
    void add_identity_match(const PatientMatch& p, std::string_view shown);
    // A patient sharing the phone (or the emergency phone).
    void add_phone_match(const PatientMatch& p);
    const DuplicateResult& result() const { return result_; }

private:
    void add_reason(std::string reason);
    void add_candidate(const PatientMatch& p, std::string signal);

    DuplicateInput in_;
    DuplicateResult result_;
};

}  // namespace vhms::patients
