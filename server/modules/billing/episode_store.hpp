#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"

namespace vhms::billing {

// Care episodes as episode billing reads and locks them.

struct EpisodeRow {
    std::string id, patient_id, episode_number, status;
    std::optional<std::string> referral_agent_id;
    Money admission_discount;
    std::optional<std::string> admission_discount_reason;
};

inline constexpr std::string_view kNoEpisode = "No active patient-care episode found.";
inline constexpr std::string_view kEpisodeClosed = "Episode is already closed.";

// The organisation's episode (of the patient, when one is given); nullopt otherwise. `lock`
// holds its row until the transaction ends: every change to what an episode owes takes it first.
std::optional<EpisodeRow> find_episode(db::Transaction& tx, std::string_view org_id, std::string_view episode_id,
                                       const std::optional<std::string>& patient_id, bool lock);

// The same, locked and OPEN; else throws ActionError kNoEpisode or kEpisodeClosed.
EpisodeRow lock_open_episode(db::Transaction& tx, std::string_view org_id, std::string_view episode_id,
                             const std::optional<std::string>& patient_id = std::nullopt);

// The patient's newest OPEN episode holding an active bed or cabin, else the newest OPEN one.
std::optional<std::string> current_episode_id(db::Transaction& tx, std::string_view org_id,
                                              std::string_view patient_id);

}  // namespace vhms::billing
