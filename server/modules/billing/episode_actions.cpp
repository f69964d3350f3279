/*
 * Exposes the episode billing actions: a preview of what an episode owes, custom charges, waivers
 * and their restoration, the final settlement invoice and discharge. Each handler reads and checks
 * its arguments, hands the database work to one atomic helper, then writes an audit entry from the
 * helper's result and replies in camelCase. Bad input is either thrown as ActionError or returned
 * through action_fail. A replayed settlement is not audited again, and discharge turns two known
 * helper errors into plain messages.
 */
#include <cmath>

#include "core/args.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/episode_charges.hpp"
#include "modules/billing/episode_overview.hpp"
#include "modules/billing/episode_settlement.hpp"
#include "modules/billing/invoice_rules.hpp"

namespace vhms::billing {
namespace {

// Length caps for the text readers: names, then notes and reasons, then the clinical discharge
// texts.
constexpr std::size_t kMaxName = 200;
constexpr std::size_t kMaxNote = 500;
constexpr std::size_t kMaxClinical = 5000;

// A missing field reads as empty text.
std::string trimmed(const Json& a, std::string_view name) { return text::trim(args::text_or(a, name, "")); }
std::optional<std::string> optional_text(const Json& a, std::string_view name, std::size_t max) {
    // The field name doubles as the label used in any error.
    return args::trimmed_text(a, name, name, max);
}
std::optional<std::string> uuid_or_null(const Json& a, std::string_view name) {
    // Empty text means absent; the value is not checked as a UUID here.
    std::string value = trimmed(a, name);
    return value.empty() ? std::nullopt : std::optional(std::move(value));
}

// The three checks every charge form makes, in the order the page shows them.
ChargeInput charge_input(const Json& a) {
    // An empty category becomes PROCEDURE; whether the category is known is not checked here.
    ChargeInput c{.category = trimmed(a, "category")};
    if (c.category.empty()) c.category = "PROCEDURE";
    const auto name = args::trimmed_text(a, "itemName", "Service or item name", kMaxName);
    if (!name) throw ActionError("Service or item name is required.");
    c.item_name = *name;
    // A missing quantity reads as 0 and is refused; !(quantity > 0) also refuses NaN.
    const double quantity = args::number(a, "quantity").value_or(0);
    if (!(quantity > 0) || quantity > 99999) throw ActionError("Quantity must be greater than zero.");
    // Decimals are checked on the scaled value with a small tolerance, since 0.29 * 100 falls just
    // short of 29 in floating point; 1.255 scales to 125.5 and is refused.
    const double hundredths = quantity * 100;
    if (std::abs(hundredths - std::round(hundredths)) > 1e-6)
        throw ActionError("Quantity allows at most two decimals.");
    c.quantity_hundredths = static_cast<std::int64_t>(std::llround(hundredths));
    // The sign is checked on the plain number, and a missing price becomes a default Money.
    if (args::number(a, "unitPrice").value_or(0) < 0) throw ActionError("Unit price cannot be negative.");
    c.unit_price = args::amount(a, "unitPrice").value_or(Money());
    c.notes = optional_text(a, "notes", kMaxNote);
    return c;
}

Json camel_overview(Json o) {
    // Snake-case overview keys become camelCase, except waived_items; the large arrays are moved
    // out because o is a copy.
    return {{"episodeId", o["episode_id"]},
            {"episodeNumber", o["episode_number"]},
            {"episodeStatus", o["episode_status"]},
            {"patient", o["patient"]},
            {"primaryVisitId", o["primary_visit_id"]},
            {"lines", std::move(o["lines"])},
            {"waived_items", std::move(o["waived_items"])},
            {"encounters", std::move(o["encounters"])},
            {"resources", std::move(o["resources"])},
            {"criticalCare", std::move(o["critical_care"])},
            {"invoiceHistory", std::move(o["invoice_history"])},
            {"total", o["total"]},
            {"admissionDiscountAmount", o["admission_discount_amount"]},
            {"admissionDiscountReason", o["admission_discount_reason"]},
            {"referralAgentId", o["referral_agent_id"]},
            {"previousInvoiced", o["previous_invoiced"]},
            {"previousPaid", o["previous_paid"]},
            {"previousDue", o["previous_due"]},
            {"episodeInvoiced", o["episode_invoiced"]},
            {"episodePaid", o["episode_paid"]},
            {"episodeDue", o["episode_due"]},
            {"lifetimeInvoiced", o["lifetime_invoiced"]},
            {"lifetimePaid", o["lifetime_paid"]},
            {"lifetimeDue", o["lifetime_due"]}};
}

Json get_preview(ActionContext& ctx, const Json& a) {
    const std::string reference = trimmed(a, "patientId");
    if (reference.empty()) return action_fail("Patient ID is required.");
    // The patient reference is resolved to an id before the overview is built; an empty episodeId
    // passes no episode.
    const std::string patient_id = resolve_patient_reference(ctx.tx, ctx.org_id(), reference);
    return action_ok(camel_overview(
        get_episode_billing_overview(ctx.tx, ctx.org_id(), patient_id, uuid_or_null(a, "episodeId"), std::nullopt)));
}

Json add_charge(ActionContext& ctx, const Json& a) {
    const ChargeInput charge = charge_input(a);
    // The category check comes after charge_input, so malformed fields are reported first.
    if (!is_episode_charge_category(charge.category)) return action_fail("Unknown service category.");
    const std::string episode_id = trimmed(a, "episodeId");
    const std::string patient_id = trimmed(a, "patientId");
    const std::string id =
        add_episode_service_charge_atomic(ctx.tx, ctx.org_id(), ctx.user_id(), episode_id, patient_id, charge);
    // The audit stores the quantity in units, so 150 hundredths is stored as 1.5.
    ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "episode_service_charges", .entity_id = id,
               .new_values = {{"episode_id", episode_id},
                              {"patient_id", patient_id},
                              {"service_category", charge.category},
                              {"item_name", charge.item_name},
                              {"quantity", static_cast<double>(charge.quantity_hundredths) / 100.0},
                              {"unit_price", charge.unit_price.to_double()}}});
    return action_ok({{"success", true}, {"chargeId", id}});
}

Json edit_charge(ActionContext& ctx, const Json& a) {
    const ChargeInput charge = charge_input(a);
    // The helper returns the stored row, and the audit takes the episode id from it.
    const ChargeRow row = edit_episode_service_charge_atomic(ctx.tx, ctx.org_id(), trimmed(a, "chargeId"), charge);
    ctx.audit({.module = "BILLING", .action = "UPDATE", .entity_type = "episode_service_charges", .entity_id = row.id,
               .new_values = {{"episode_id", row.episode_id},
                              {"item_name", charge.item_name},
                              {"quantity", static_cast<double>(charge.quantity_hundredths) / 100.0},
                              {"unit_price", charge.unit_price.to_double()}}});
    return action_ok({{"success", true}, {"chargeId", row.id}});
}

Json delete_charge(ActionContext& ctx, const Json& a) {
    const ChargeRow row = delete_episode_service_charge_atomic(ctx.tx, ctx.org_id(), trimmed(a, "chargeId"));
    ctx.audit({.module = "BILLING", .action = "DELETE", .entity_type = "episode_service_charges", .entity_id = row.id,
               .old_values = {{"episode_id", row.episode_id}, {"item_name", row.item_name}}});
    return action_ok({{"success", true}});
}

// The amount the page shows is ignored: the server's line total is what is waived.
Json waive(ActionContext& ctx, const Json& a) {
    const auto reason = optional_text(a, "waiverReason", kMaxNote);
    // utf8_length counts characters rather than bytes, so a short non-ASCII reason is measured
    // fairly.
    if (!reason || text::utf8_length(*reason) < 3) return action_fail("A waiver reason of at least 3 characters is required.");
    // The waived amount reported in the audit and the reply is the one the helper returns.
    const Waiver w = waive_episode_service_atomic(ctx.tx, ctx.org_id(),
                                                  {.patient_id = trimmed(a, "patientId"),
                                                   .episode_id = trimmed(a, "episodeId"),
                                                   .reference_id = trimmed(a, "referenceId"),
                                                   .reason = *reason,
                                                   .user_id = ctx.user_id()});
    ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "episode_service_waivers", .entity_id = w.id,
               .new_values = {{"episode_id", trimmed(a, "episodeId")},
                              {"patient_id", trimmed(a, "patientId")},
                              {"reference_id", w.reference_id},
                              {"item_name", w.item_name},
                              {"waived_amount", w.waived_amount.to_double()},
                              {"waiver_reason", *reason}}});
    return action_ok({{"success", true}, {"waiverId", w.id}, {"waivedAmount", w.waived_amount.to_double()}});
}

Json restore(ActionContext& ctx, const Json& a) {
    // The reason is optional and is audited as null when absent.
    const auto reason = optional_text(a, "restorationReason", kMaxNote);
    const RestoredWaiver w =
        restore_episode_service_waiver_atomic(ctx.tx, ctx.org_id(), trimmed(a, "waiverId"), ctx.user_id(), reason);
    ctx.audit({.module = "BILLING", .action = "UPDATE", .entity_type = "episode_service_waivers", .entity_id = w.id,
               .old_values = {{"status", "ACTIVE"}},
               .new_values = {{"status", "RESTORED"}, {"restoration_reason", reason ? Json(*reason) : Json(nullptr)}}});
    return action_ok({{"success", true}});
}

std::vector<std::string> excluded_references(const Json& a) {
    std::vector<std::string> out;
    const auto it = a.find("excludedReferenceIds");
    // An absent or null field gives an empty list; a non-list value or a non-text element throws.
    if (it == a.end() || it->is_null()) return out;
    if (!it->is_array()) throw ActionError("excludedReferenceIds must be a list.");
    for (const Json& r : *it) {
        if (!r.is_string()) throw ActionError("excludedReferenceIds must be a list of texts.");
        out.push_back(r.get<std::string>());
    }
    return out;
}

Json prepare_settlement(ActionContext& ctx, const Json& a) {
    // Braced initializers run in order, so the first invalid argument raises its error first.
    SettlementRequest request{.patient_id = trimmed(a, "patientId"),
                              .episode_id = trimmed(a, "episodeId"),
                              .cashier_id = ctx.user_id(),
                              .discount = money_argument(a, "discountAmount", "The discount"),
                              .discount_reason = optional_text(a, "discountReason", kMaxNote),
                              .initial_payment = money_argument(a, "initialPaymentAmount", "The initial payment"),
                              .payment_method = trimmed(a, "paymentMethod"),
                              .referral_agent_id = uuid_or_null(a, "referralAgentId"),
                              .notes = optional_text(a, "notes", kMaxNote),
                              .excluded_reference_ids = excluded_references(a),
                              .request_id = args::request_id(a)};
    if (request.payment_method.empty()) request.payment_method = "CASH";
    // A referral agent id that is not a UUID is refused here with a not-found message.
    if (request.referral_agent_id && !args::is_uuid(*request.referral_agent_id))
        return action_fail("The referral agent was not found.");
    const IssuedInvoice issued = create_episode_settlement_invoice_atomic_v2(ctx.tx, ctx.org_id(), request);
    // A replayed request returns the earlier invoice without writing a second audit entry.
    if (!issued.replayed)
        ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "invoice", .entity_id = issued.invoice_id,
                   .new_values = {{"invoice_number", issued.invoice_number},
                                  {"episode_id", request.episode_id},
                                  {"patient_id", request.patient_id},
                                  {"is_episode_settlement", true},
                                  {"subtotal", issued.subtotal.to_double()},
                                  {"discount_amount", request.discount.to_double()},
                                  {"grand_total", issued.grand_total.to_double()},
                                  {"excluded_reference_ids", request.excluded_reference_ids}}});
    // An empty status from the helper is reported as UNPAID.
    return action_ok({{"success", true},
                      {"invoiceId", issued.invoice_id},
                      {"invoiceNumber", issued.invoice_number},
                      {"grandTotal", issued.grand_total.to_double()},
                      {"paidAmount", issued.paid.to_double()},
                      {"dueAmount", issued.due.to_double()},
                      {"status", issued.status.empty() ? "UNPAID" : issued.status}});
}

bool is_discharge_type(std::string_view type) {
    // An empty discharge type has already become NORMAL by the time this check runs.
    return type == "NORMAL" || type == "DOR" || type == "LAMA" || type == "REFERRED" || type == "DECEASED";
}

Json complete_discharge(ActionContext& ctx, const Json& a) {
    // The action is registered without a permission, so any one of these three is checked here.
    if (!ctx.has_permission("ipd.discharge") && !ctx.has_permission("ipd.manage") &&
        !ctx.has_permission("billing.manage"))
        return action_fail("403 Forbidden: Discharge permission required.");
    const auto diagnosis = optional_text(a, "finalDiagnosis", 2000);
    if (!diagnosis) return action_fail("Final diagnosis is required before discharge.");
    DischargeRequest request{.episode_id = trimmed(a, "episodeId"),
                             .patient_id = uuid_or_null(a, "patientId"),
                             .discharge_type = trimmed(a, "dischargeType"),
                             .final_diagnosis = *diagnosis,
                             .hospital_course = optional_text(a, "hospitalCourse", kMaxClinical),
                             .discharge_advice = optional_text(a, "dischargeAdvice", kMaxClinical),
                             .followup_instructions = optional_text(a, "followupInstructions", kMaxClinical),
                             .actor = ctx.user_id()};
    if (request.discharge_type.empty()) request.discharge_type = "NORMAL";
    if (!is_discharge_type(request.discharge_type)) return action_fail("Unknown discharge type.");
    // The helper's two known errors are found by substring of their message constants and turned
    // into page messages; any other error is rethrown to the registry's fallback handling.
    Discharge done;
    try {
        done = complete_episode_discharge_atomic_v2(ctx.tx, ctx.org_id(), request);
    } catch (const ActionError& e) {
        const std::string_view message = e.what();
        if (message.find(kUnbilledCharges) != std::string_view::npos)
            return action_fail("New unbilled charges were detected. Prepare the final settlement again before discharge.");
        if (message.find(kPaymentDue) != std::string_view::npos)
            return action_fail("Episode has an outstanding balance. Collect payment before discharge.");
        throw;
    }
    // Audits the episode moving from OPEN to CLOSED, with the released units.
    ctx.audit({.module = "BILLING", .action = "UPDATE", .entity_type = "patient_care_episode", .entity_id = done.episode_id,
               .old_values = {{"status", "OPEN"}},
               .new_values = {{"status", "CLOSED"},
                              {"patient_id", done.patient_id},
                              {"discharge_type", request.discharge_type},
                              {"final_diagnosis", request.final_diagnosis},
                              {"units_released", done.units_released}}});
    return action_ok({{"success", true}, {"dischargedAt", done.discharged_at}, {"episodeId", done.episode_id}});
}

}  // namespace

// Every action except discharge carries its permission in the registry entry.
void register_episode_actions(ActionRegistry& registry) {
    // {patientId (id, code, serial or phone), episodeId?} -> the episode's billing overview
    registry.add("getEpisodeBillingPreviewAction",
                 {.permission = "billing.view", .fallback = "Episode billing preview failed."}, get_preview);
    // {episodeId, patientId, category, itemName, quantity, unitPrice, notes?} -> {chargeId}
    registry.add("addEpisodeServiceChargeAction",
                 {.permission = "billing.manage", .fallback = "Failed to add unbilled service charge."}, add_charge);
    // {chargeId, itemName, quantity, unitPrice, notes?} -> {chargeId}
    registry.add("editEpisodeServiceChargeAction",
                 {.permission = "billing.manage", .fallback = "Failed to edit unbilled service charge."}, edit_charge);
    // {chargeId} -> {success}
    registry.add("deleteEpisodeServiceChargeAction",
                 {.permission = "billing.manage", .fallback = "Failed to remove unbilled service charge."},
                 delete_charge);
    // {patientId, episodeId, referenceId, waiverReason} -> {waiverId, waivedAmount}
    registry.add("waiveEpisodeServiceAction",
                 {.permission = "billing.manage", .fallback = "Failed to permanently waive service charge."}, waive);
    // {waiverId, restorationReason?} -> {success}
    registry.add("restoreEpisodeServiceWaiverAction",
                 {.permission = "billing.manage", .fallback = "Failed to restore waived service charge."}, restore);
    // {patientId, episodeId, discountAmount?, discountReason?, initialPaymentAmount?, paymentMethod?,
    //  referralAgentId?, notes?, excludedReferenceIds?, requestId?} -> {invoiceId, invoiceNumber, grandTotal, ...}
    registry.add("prepareEpisodeSettlementAction",
                 {.permission = "billing.manage", .fallback = "Final settlement preparation failed."},
                 prepare_settlement);
    // {patientId, episodeId, dischargeType, finalDiagnosis, hospitalCourse?, dischargeAdvice?,
    //  followupInstructions?} -> {dischargedAt, episodeId}; ipd.discharge, ipd.manage or billing.manage
    registry.add("completeEpisodeDischargeAction", {.fallback = "Episode discharge failed."}, complete_discharge);
}

}  // namespace vhms::billing
