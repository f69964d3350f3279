/*
 * Ties invoice lines that carry a reference id to the unbilled lines of the patient's OPEN care
 * episodes. bind_episode_references locks those episodes, collects each one's unbilled lines keyed
 * by reference, and then rewrites every referenced draft line from the matching episode line. It
 * also stamps the invoice with that episode. refuse_unlisted runs when a reference matches
 * nothing, and it only works out which refusal text to throw.
 */
#include "modules/billing/episode_references.hpp"

#include <algorithm>
#include <map>

#include "core/action_error.hpp"
#include "modules/billing/episode_accruals.hpp"

namespace vhms::billing {
namespace {

// Never returns. It looks for an item on a non-voided invoice with the same reference, to tell
// "already billed on invoice N" apart from "not an unbilled service". The caller must pass a line
// whose reference_id is set, because it is dereferenced.
[[noreturn]] void refuse_unlisted(db::Transaction& tx, std::string_view org_id, const InvoiceLine& line) {
    const auto billed = tx.exec(
        "SELECT i.invoice_number FROM invoice_items it JOIN invoices i ON i.id = it.invoice_id "
        "WHERE it.organization_id = $1 AND it.reference_id = $2 AND NOT it.invoice_voided LIMIT 1",
        org_id, *line.reference_id);
    if (!billed.empty())
        throw ActionError("\"" + line.item_name + "\" is already billed on invoice " + billed[0].str(0) +
                          ". Remove the line or void that invoice first.");
    throw ActionError("\"" + line.item_name +
                      "\" is not an unbilled service of this patient's care episode. Reload the patient's unbilled "
                      "services.");
}

}  // namespace

InvoiceDraft bind_episode_references(db::Transaction& tx, std::string_view org_id, const InvoiceDraft& draft) {
    const bool referenced =
        std::any_of(draft.lines.begin(), draft.lines.end(), [](const InvoiceLine& l) { return l.reference_id.has_value(); });
    if (draft.episode_id || !referenced) return draft;

    // Locks in id order, so concurrent transactions that lock the same patient's episodes take the
    // row locks in the same sequence.
    const auto episodes = tx.exec(
        "SELECT id FROM patient_care_episodes WHERE organization_id = $1 AND patient_id = $2::uuid AND status = 'OPEN' "
        "ORDER BY id FOR UPDATE",
        org_id, draft.patient_id);
    std::map<std::string, std::pair<std::string, EpisodeLine>> unbilled;  // reference -> episode, line
    for (int i = 0; i < episodes.size(); ++i)
        for (EpisodeLine& line : episode_unbilled_lines(tx, org_id, episodes[i].str(0), draft.patient_id)) {
            std::string reference = line.reference_id;
            // emplace never overwrites, so if a reference showed up under two episodes, the first
            // episode in id order would keep it.
            unbilled.emplace(std::move(reference), std::pair{episodes[i].str(0), std::move(line)});
        }

    InvoiceDraft bound = draft;
    for (InvoiceLine& line : bound.lines) {
        if (!line.reference_id) continue;
        const auto it = unbilled.find(*line.reference_id);
        if (it == unbilled.end()) refuse_unlisted(tx, org_id, line);
        // The first referenced line fixes the episode. For example, line A comes from episode E1
        // and line B from E2: at B, bound.episode_id is E1, which differs from E2, so the invoice
        // is refused.
        if (bound.episode_id && *bound.episode_id != it->second.first)
            throw ActionError("Services of two care episodes cannot share one invoice.");
        bound.episode_id = it->second.first;
        // The draft line is replaced wholesale by the episode line's invoice_line(), so any price
        // or quantity typed on the draft line is discarded.
        line = it->second.second.invoice_line();
        unbilled.erase(it);  // twice on one bill is refused like any reference no longer unbilled
    }
    return bound;
}

}  // namespace vhms::billing
