/*
 * Ends a care episode, in two steps: issuing its settlement invoice, then discharging it. Both
 * steps start with lock_open_episode, so they serialize with each other and with anything else
 * that locks the episode row. Settlement turns episode_unbilled_lines, minus the excluded
 * references, into an invoice through create_invoice_and_post_gl_atomic. Discharge refuses while
 * any charge is unbilled or any invoice is still owed; otherwise it closes the row and releases
 * every active bed or cabin through inpatient::release.
 */
#include "modules/billing/episode_settlement.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "modules/billing/episode_accruals.hpp"
#include "modules/billing/episode_store.hpp"
#include "modules/billing/payment_channels.hpp"
#include "modules/inpatient/bed_claims.hpp"

namespace vhms::billing {
namespace {

// The method must exist in the channel table and be flagged settles_episodes. This is checked
// before any lock is taken or any row is read.
void check_settlement_channel(const SettlementRequest& request) {
    const PaymentChannel* channel = find_payment_channel(request.payment_method);
    if (!channel || !channel->settles_episodes)
        throw ActionError("Unknown payment method for an episode settlement: " + request.payment_method);
}

}  // namespace

IssuedInvoice create_episode_settlement_invoice_atomic_v2(db::Transaction& tx, std::string_view org_id,
                                                          const SettlementRequest& request) {
    check_settlement_channel(request);
    const EpisodeRow episode = lock_open_episode(tx, org_id, request.episode_id, request.patient_id);
    // Checked after the episode lock and before the lines are recomputed, so a retry with the same
    // request_id gets back the invoice already issued instead of a new one.
    if (request.request_id)
        if (auto earlier = earlier_invoice_submission(tx, org_id, *request.request_id)) return *earlier;

    std::vector<InvoiceLine> included;
    // Exclusion is by exact reference match. An excluded id that matches no unbilled line has no
    // effect.
    for (const EpisodeLine& line : episode_unbilled_lines(tx, org_id, episode.id, episode.patient_id))
        if (std::find(request.excluded_reference_ids.begin(), request.excluded_reference_ids.end(),
                      line.reference_id) == request.excluded_reference_ids.end())
            included.push_back(line.invoice_line());
    // Also reached when every unbilled line was excluded, not only when the episode has none.
    if (included.empty()) throw ActionError(std::string(kNothingToSettle));
    Money subtotal;
    for (const auto& line : included) subtotal += line.total();
    // Compared against the included subtotal only. For example, with lines of 300 and 200 the
    // subtotal is 500: a discount of 500 is accepted and leaves a zero net, while 600 is refused.
    if (request.discount > subtotal)
        throw ActionError("The discount (" + request.discount.to_string() + ") cannot exceed the billable total (" +
                          subtotal.to_string() + ").");

    return create_invoice_and_post_gl_atomic(
        tx, org_id,
        {.patient_id = episode.patient_id,
         .lines = std::move(included),
         .discount = request.discount,
         .discount_reason = request.discount_reason,
         .initial_payment = request.initial_payment,
         .payment_method = request.payment_method,
         .cashier_id = request.cashier_id,
         .notes = request.notes.value_or("Episode final settlement payment"),
         .referral_agent_id = episode.referral_agent_id ? episode.referral_agent_id : request.referral_agent_id,
         .request_id = request.request_id,
         .is_episode_settlement = true,
         .episode_id = episode.id});
}

Discharge complete_episode_discharge_atomic_v2(db::Transaction& tx, std::string_view org_id,
                                               const DischargeRequest& request) {
    const EpisodeRow episode = lock_open_episode(tx, org_id, request.episode_id, request.patient_id);
    // Counts every unbilled line, including those excluded at settlement, so excluded charges
    // still block discharge until they are billed some other way.
    if (!episode_unbilled_lines(tx, org_id, episode.id, episode.patient_id).empty())
        throw ActionError(std::string(kUnbilledCharges));
    // Any non-voided invoice of the episode with a positive due amount blocks discharge, whichever
    // step created it.
    if (!tx.exec("SELECT 1 FROM invoices WHERE organization_id = $1 AND episode_id = $2::uuid AND NOT is_voided "
                 " AND due_amount > 0 LIMIT 1",
                 org_id, episode.id)
             .empty())
        throw ActionError(std::string(kPaymentDue));

    // The UPDATE has no status condition; the OPEN check and row lock from lock_open_episode cover
    // it. An empty actor is stored as NULL through nullif. The returned time is UTC text with
    // milliseconds and a trailing Z.
    const std::string discharged_at =
        tx.exec("UPDATE patient_care_episodes SET status = 'CLOSED', closed_at = now(), discharged_at = now(), "
                " discharge_type = $2, final_diagnosis = $3, hospital_course = $4, discharge_advice = $5, "
                " followup_instructions = $6, discharged_by = nullif($7, '')::uuid "
                "WHERE id = $1::uuid RETURNING to_char(discharged_at AT TIME ZONE 'UTC', "
                " 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')",
                episode.id, request.discharge_type, request.final_diagnosis, request.hospital_course,
                request.discharge_advice, request.followup_instructions, request.actor)[0]
            .str(0);

    // In unit-id order, the order the bed-claim module locks units in.
    const auto held = tx.exec(
        "SELECT a.id, a.bed_id, a.cabin_id FROM bed_assignments a JOIN patient_visits v ON v.id = a.visit_id "
        "WHERE a.organization_id = $1 AND v.episode_id = $2::uuid AND a.status = 'ACTIVE' "
        "ORDER BY coalesce(a.bed_id, a.cabin_id)::text",
        org_id, episode.id);
    // Every release is attributed to the organisation and to the actor who discharges.
    const inpatient::Caller caller{std::string(org_id), request.actor};
    for (int i = 0; i < held.size(); ++i) {
        // Column 1 is bed_id. When it is present the unit is a bed identified by that id;
        // otherwise it is a cabin identified by column 2.
        const bool bed = !held[i].is_null(1);
        inpatient::release(tx, caller,
                           {.unit = {bed ? inpatient::UnitKind::Bed : inpatient::UnitKind::Cabin, held[i].str(bed ? 1 : 2)},
                            .assignment_id = held[i].str(0),
                            .closing = inpatient::Closing::Vacated,
                            .unit_after = inpatient::UnitAfter::Vacant,
                            .notes = "Episode discharged (" + request.discharge_type + ")"});
    }
    // units_released is the number of ACTIVE assignments found above, each of which was released
    // in the loop.
    return {episode.id, episode.patient_id, discharged_at, held.size()};
}

}  // namespace vhms::billing
