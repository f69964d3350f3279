/*
 * Registers the two lab actions for entering results and verifying reports. Each action reads and
 * checks its arguments, calls the result store within the action's transaction, writes an audit
 * entry and returns an ok reply. Saving needs lab.enter_result and verifying needs lab.manage. An
 * ActionError thrown while reading or storing ends the action before the audit entry is written.
 */
#include "modules/diagnostics/diagnostics_actions.hpp"
#include "modules/diagnostics/result_store.hpp"

namespace vhms::diagnostics {
namespace {

Json save_results(ActionContext& ctx, const Json& a) {
    const SaveResultsInput in = read_save_results(a);
    const SavedResults saved = save_diagnostic_results(ctx.tx, ctx.org_id(), ctx.user_id(), in);
    // old_values stays null unless the save reopened a verified report; then it holds the
    // verifier, time and signature that were lost. parameterCount counts the non-blank values
    // sent, not only those that changed.
    ctx.audit({.module = "LAB",
               .action = "UPDATE",
               .entity_type = "diagnostic_order",
               .entity_id = in.order_id,
               .old_values = saved.cleared_verification,
               .new_values = {{"action", "SAVE_RESULTS"},
                              {"parameterCount", in.values.size()},
                              {"hasDescriptiveFindings", in.descriptive_findings.has_value()}}});
    return action_ok();
}

Json verify(ActionContext& ctx, const Json& a) {
    const VerifyInput in = read_verify(a);
    const VerifiedOrder v = verify_diagnostic_order_atomic(ctx.tx, ctx.org_id(), ctx.user_id(), in);
    // signatureHash is the hash the store computed from order, verifier, organisation and
    // verification time, recorded so it can be checked against the order row later.
    ctx.audit({.module = "LAB",
               .action = "VERIFY",
               .entity_type = "diagnostic_order",
               .entity_id = in.order_id,
               .new_values = {{"orderId", in.order_id},
                              {"orderItemId", in.order_item_id ? Json(*in.order_item_id) : Json(nullptr)},
                              {"signatureHash", v.signature_hash},
                              {"status", "VERIFIED"}}});
    return action_ok({{"verified", true}});
}

}  // namespace

void register_result_actions(ActionRegistry& registry) {
    registry.add("saveDiagnosticResultsAction",
                 {.permission = "lab.enter_result", .fallback = "Failed to save diagnostic results"}, save_results);
    registry.add("verifyDiagnosticReportAction",
                 {.permission = "lab.manage", .fallback = "Report verification failed"}, verify);
}

}  // namespace vhms::diagnostics
