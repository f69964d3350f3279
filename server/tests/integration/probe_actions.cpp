/*
 * Adds test-only actions to a service's action registry so that integration tests can watch the
 * registry's checks and transaction from inside a handler. Handlers that count runs share the
 * caller's Probes by reference, so Probes must outlive any call into these actions. The writing
 * probes insert into probe_items and call ctx.audit in the action's transaction. They let tests
 * see what a successful answer or a refusal leaves behind. The other probes report a permission,
 * sleep in the database, count probe_items columns, or count BILLING audit rows with no
 * organisation filter.
 */
#include "integration/probe_actions.hpp"

#include <libpq-fe.h>

#include "core/args.hpp"

namespace vhms::test {

void register_probe_actions(Service& service, Probes& probes) {
    auto& registry = service.actions();
    registry.add("probeRead", {}, [&probes](ActionContext&, const Json&) {
        ++probes.handler_runs;
        return action_ok("read");
    });
    // Only this probe sets a permission option, so the registry refuses callers without
    // billing.manage before the handler runs.
    registry.add("probeGuarded", {.permission = "billing.manage"}, [&probes](ActionContext&, const Json&) {
        ++probes.handler_runs;
        return action_ok("guarded");
    });
    registry.add("probeHasPermission", {}, [](ActionContext& ctx, const Json& a) {
        // A missing key is passed to has_permission as an empty string.
        return action_ok(ctx.has_permission(args::text_or(a, "key", "")));
    });
    registry.add("probeWriteAudited", {}, [&probes](ActionContext& ctx, const Json& a) {
        ++probes.handler_runs;
        const std::string label = args::text_or(a, "label", "");
        // The insert comes before the audit, in the same ctx.tx, and the label doubles as the
        // audited entity id.
        ctx.tx.exec("INSERT INTO probe_items (organization_id, label) VALUES ($1, $2)", ctx.org_id(), label);
        ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = args::text_or(a, "entity_type", "invoice"),
                   .entity_id = label, .new_values = {{"label", label}}});
        return action_ok(label);
    });
    // This probe returns a failure instead of throwing after writing and auditing. Tests can then
    // see whether a refusal answer keeps or discards those writes.
    registry.add("probeWriteThenRefuse", {}, [&probes](ActionContext& ctx, const Json&) {
        ++probes.handler_runs;
        ctx.tx.exec("INSERT INTO probe_items (organization_id, label) VALUES ($1, 'refused')", ctx.org_id());
        ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "invoice", .entity_id = "refused"});
        return action_fail("Refused after writing.");
    });
    registry.add("probeSleep", {}, [](ActionContext& ctx, const Json& a) {
        // seconds is read with 1 as the default and 0 and 60 as the bounds passed to integer_or.
        ctx.tx.exec("SELECT pg_sleep($1)", args::integer_or(a, "seconds", 1, 0, 60));
        return action_ok();
    });
    registry.add("probeColumns", {}, [](ActionContext& ctx, const Json&) {
        const auto r = ctx.tx.exec("SELECT * FROM probe_items LIMIT 0");
        // LIMIT 0 returns no rows but still carries the result's column list, and PQnfields counts
        // those columns.
        return action_ok(PQnfields(r.raw()));
    });
    registry.add("probeCountAllAudit", {}, [](ActionContext& ctx, const Json&) {
        // Deliberately no organisation filter: row-level security must still hold.
        return action_ok(ctx.tx.exec("SELECT count(*) FROM audit_logs WHERE module = 'BILLING'")[0].i64(0));
    });
}

}  // namespace vhms::test
