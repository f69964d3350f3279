/*
 * Reads care-episode rows for the billing code. find_episode is the base lookup, with an optional
 * row lock and an optional patient filter. lock_open_episode builds on it: it always locks,
 * requires status OPEN, and turns absence into an ActionError. current_episode_id picks the
 * patient's default OPEN episode when no episode is named.
 */
#include "modules/billing/episode_store.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"

namespace vhms::billing {

std::optional<EpisodeRow> find_episode(db::Transaction& tx, std::string_view org_id, std::string_view episode_id,
                                       const std::optional<std::string>& patient_id, bool lock) {
    // Ids that are not UUIDs return nullopt before any query runs. A malformed id therefore reads
    // as "not found" instead of failing in the ::uuid cast.
    if (!args::is_uuid(episode_id) || (patient_id && !args::is_uuid(*patient_id))) return std::nullopt;
    // When $3 is NULL, the row matches any patient. FOR UPDATE is appended only when lock is
    // requested.
    const auto r = tx.exec(std::string("SELECT id, patient_id, episode_number, status, referral_agent_id, "
                                       " admission_discount_amount::text, admission_discount_reason "
                                       "FROM patient_care_episodes WHERE organization_id = $1 AND id = $2::uuid "
                                       " AND ($3::uuid IS NULL OR patient_id = $3::uuid)") +
                               (lock ? " FOR UPDATE" : ""),
                           org_id, episode_id, patient_id);
    if (r.empty()) return std::nullopt;
    const db::Row e = r[0];
    return EpisodeRow{.id = e.str(0),
                      .patient_id = e.str(1),
                      .episode_number = e.str(2),
                      .status = e.str(3),
                      .referral_agent_id = e.is_null(4) ? std::nullopt : std::optional(e.str(4)),
                      .admission_discount = Money::parse(e.str(5)).value_or(Money()),
                      .admission_discount_reason = e.is_null(6) ? std::nullopt : std::optional(e.str(6))};
}

EpisodeRow lock_open_episode(db::Transaction& tx, std::string_view org_id, std::string_view episode_id,
                             const std::optional<std::string>& patient_id) {
    auto episode = find_episode(tx, org_id, episode_id, patient_id, true);
    // Absence is checked before status. A closed episode is therefore still locked when
    // kEpisodeClosed is thrown, until the transaction ends.
    if (!episode) throw ActionError(std::string(kNoEpisode));
    if (episode->status != "OPEN") throw ActionError(std::string(kEpisodeClosed));
    return *episode;
}

std::optional<std::string> current_episode_id(db::Transaction& tx, std::string_view org_id,
                                              std::string_view patient_id) {
    // A patient id that is not a UUID gives nullopt, with no query run.
    if (!args::is_uuid(patient_id)) return std::nullopt;
    // Episodes that hold an ACTIVE bed assignment sort first, then by opened_at, then created_at,
    // newest first. For example, if an older open episode holds a bed and a newer one does not,
    // the older one is returned.
    const auto r = tx.exec(
        "SELECT e.id FROM patient_care_episodes e WHERE e.organization_id = $1 AND e.patient_id = $2::uuid "
        " AND e.status = 'OPEN' "
        "ORDER BY EXISTS (SELECT 1 FROM patient_visits v JOIN bed_assignments a ON a.visit_id = v.id "
        "  WHERE v.episode_id = e.id AND a.status = 'ACTIVE') DESC, e.opened_at DESC, e.created_at DESC LIMIT 1",
        org_id, patient_id);
    return r.empty() ? std::nullopt : std::optional(r[0].str(0));
}

}  // namespace vhms::billing
