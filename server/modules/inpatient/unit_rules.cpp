/*
 * Holds the fixed vocabulary of the unit actions: the accepted cabin types and the user-facing
 * texts for a taken number and for refusal tokens.
 */
#include "modules/inpatient/unit_rules.hpp"

#include <array>
#include <utility>

namespace vhms::inpatient {

bool is_cabin_type(std::string_view type) {
    return type == "AC_DELUXE" || type == "VIP_SUITE" || type == "NON_AC_STANDARD";
}

// Example: (true, "12") gives "Bed 12 already exists in the inventory. Choose another number."
std::string number_taken_text(bool bed, std::string_view number) {
    return std::string(bed ? "Bed " : "Cabin ") + std::string(number) +
           " already exists in the inventory. Choose another number.";
}

std::string claim_refusal_text(std::string_view token) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTexts{{
        {"BED_NOT_FOUND", "Bed not found."},
        {"CABIN_NOT_FOUND", "Cabin not found."},
        {"BED_NOT_VACANT", "Selected bed is not vacant or has been assigned concurrently."},
        {"CABIN_NOT_VACANT", "Selected cabin is not vacant or has been assigned concurrently."},
        {"PATIENT_NOT_FOUND", "Patient not found or unauthorized tenant."},
        {"VISIT_NOT_FOUND", "The selected visit is not an active visit of this patient."},
        {"PATIENT_ALREADY_ASSIGNED",
         "This patient already holds a bed or cabin. Use Transfer to move the patient instead."},
        {"NO_ACTIVE_ASSIGNMENT", "No patient is admitted to the selected unit."},
        {"ASSIGNMENT_MISMATCH", "The selected admission does not belong to this unit. Reload the board and try again."},
        {"SAME_UNIT", "The patient is already in the selected unit: choose another destination."},
        {"INVALID_UNIT_STATUS",
         "Invalid status: choose VACANT, CLEANING or MAINTENANCE (a unit becomes OCCUPIED only by admitting a "
         "patient)."},
        {"UNIT_RETIRED", "This unit has been retired from the inventory and cannot change state."},
        {"UNIT_OCCUPIED",
         "A patient is admitted to this unit: vacate or transfer the patient before sending it for maintenance."},
    }};
    // Scans the thirteen pairs in order. An unknown token comes back unchanged as its own text, so
    // callers always get a non-empty message for a non-empty token.
    for (const auto& [key, text] : kTexts)
        if (key == token) return std::string(text);
    return std::string(token);
}

}  // namespace vhms::inpatient
