/*
 * Registers the laboratory's four order actions. Each one reads and checks its arguments with the
 * order_input readers. It then calls the store inside ctx.tx, scoped to ctx.org_id(), records an
 * audit entry under module LAB, and returns an action_ok payload. Creating needs lab.manage and
 * listing needs lab.view. Sample collection and report delivery share lab.sample_collect.
 */
#include "modules/diagnostics/diagnostics_actions.hpp"
#include "modules/diagnostics/order_store.hpp"
#include "modules/diagnostics/order_views.hpp"
#include "modules/diagnostics/sample_store.hpp"

namespace vhms::diagnostics {
namespace {

// Every audit entry here names the order as entity; updates carry their step in new_values under
// "action".
void audit_order(ActionContext& ctx, const std::string& order_id, std::string action, Json new_values) {
    ctx.audit({.module = "LAB", .action = std::move(action), .entity_type = "diagnostic_order", .entity_id = order_id,
               .new_values = std::move(new_values)});
}

Json create_order(ActionContext& ctx, const Json& a) {
    const NewOrderInput in = read_new_order(a);
    // A request id seen before returns the earlier order rather than a new one, and the audit
    // below runs in that case too.
    const CreatedOrder order = create_diagnostic_order_atomic(ctx.tx, ctx.org_id(), ctx.user_id(), in);
    // Money is sent as a double because the JSON payload and the audit values hold plain numbers.
    audit_order(ctx, order.order_id, "CREATE",
                {{"orderNumber", order.order_number},
                 {"patientId", in.patient_id},
                 {"testCount", order.test_count},
                 {"totalAmount", order.total_amount.to_double()}});
    return action_ok({{"orderId", order.order_id},
                      {"orderNumber", order.order_number},
                      {"totalAmount", order.total_amount.to_double()}});
}

Json get_orders(ActionContext& ctx, const Json& a) {
    return action_ok({{"orders", load_order_views(ctx.tx, ctx.org_id(), read_order_query(a))}});
}

Json collect(ActionContext& ctx, const Json& a) {
    const SampleInput in = read_sample_input(a);
    const CollectedSample sample = collect_sample(ctx.tx, ctx.org_id(), ctx.user_id(), in);
    // Uses the barcode the store returns, which is the generated one when none was typed.
    audit_order(ctx, in.order_id, "UPDATE", {{"action", "SAMPLE_COLLECTED"}, {"barcode", sample.barcode}});
    return action_ok({{"barcode", sample.barcode}, {"status", sample.status}});
}

Json deliver(ActionContext& ctx, const Json& a) {
    const std::string order_id = read_order_id(a);
    // The store throws unless the order is VERIFIED, so no audit is written for a refused
    // delivery.
    const std::string delivered_at = deliver_diagnostic_order(ctx.tx, ctx.org_id(), order_id);
    audit_order(ctx, order_id, "UPDATE", {{"action", "REPORT_DELIVERED"}, {"deliveredAt", delivered_at}});
    return action_ok();
}

}  // namespace

// The fallback text is what the registry uses for a failure that carries no message of its own.
void register_order_actions(ActionRegistry& registry) {
    registry.add("createDiagnosticOrderAction",
                 {.permission = "lab.manage", .fallback = "Failed to create diagnostic order"}, create_order);
    registry.add("getDiagnosticOrdersAction", {.permission = "lab.view", .fallback = "Failed to load diagnostic orders"},
                 get_orders);
    registry.add("collectSampleAction", {.permission = "lab.sample_collect", .fallback = "Failed to collect sample"},
                 collect);
    registry.add("deliverDiagnosticOrderAction",
                 {.permission = "lab.sample_collect", .fallback = "Failed to deliver report"}, deliver);
}

}  // namespace vhms::diagnostics
