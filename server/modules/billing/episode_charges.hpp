#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"

namespace vhms::billing {

// Corrections of what an episode owes: services staff add by hand, and charges waived for good.
// Each locks the episode first and refuses a CLOSED one ("Episode is already closed."); every
// refusal throws ActionError with the text to show.

struct ChargeInput {
    std::string category;  // PROCEDURE, INVESTIGATION, PHARMACY, NURSING, OXYGEN, AMBULANCE, EQUIPMENT, MISC
    std::string item_name;
    std::int64_t quantity_hundredths = 100;
    Money unit_price;
    std::optional<std::string> notes;
};

bool is_episode_charge_category(std::string_view category);

// The episode must be the patient's. Returns the charge's id.
std::string add_episode_service_charge_atomic(db::Transaction& tx, std::string_view org_id, std::string_view user_id,
                                              std::string_view episode_id, std::string_view patient_id,
                                              const ChargeInput& charge);

struct ChargeRow {
    std::string id, episode_id, patient_id, item_name;
};

// Name, quantity, price and notes (the category stays). A charge billed on a live invoice or
// waived is neither edited nor deleted.
ChargeRow edit_episode_service_charge_atomic(db::Transaction& tx, std::string_view org_id, std::string_view charge_id,
                                             const ChargeInput& charge);
ChargeRow delete_episode_service_charge_atomic(db::Transaction& tx, std::string_view org_id,
                                               std::string_view charge_id);

struct WaiverRequest {
    std::string patient_id, episode_id, reference_id, reason, user_id;
};

struct Waiver {
    std::string id, reference_id, service_category, item_name;
    Money waived_amount;
};

// Only a current unbilled line of the episode is waived, at that line's total and quantity.
Waiver waive_episode_service_atomic(db::Transaction& tx, std::string_view org_id, const WaiverRequest& request);

struct RestoredWaiver {
    std::string id, episode_id, patient_id, item_name;
};

// An ACTIVE waiver becomes RESTORED: its charge is unbilled again.
RestoredWaiver restore_episode_service_waiver_atomic(db::Transaction& tx, std::string_view org_id,
                                                     std::string_view waiver_id, std::string_view user_id,
                                                     const std::optional<std::string>& reason);

}  // namespace vhms::billing
