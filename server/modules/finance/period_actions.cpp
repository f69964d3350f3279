/*
 * Fiscal period actions for listing, creating, closing and reopening periods. Create writes a
 * CREATE audit record with the new period's name and dates. Close and reopen both pass through
 * audited_status, which writes an UPDATE audit holding the resulting is_closed and returns the
 * procedure result unchanged. Only closing records the acting user with the period.
 */
#include "core/args.hpp"
#include "core/text.hpp"
#include "modules/finance/finance_actions.hpp"
#include "modules/finance/fiscal_periods.hpp"

namespace vhms::finance {
namespace {

Json get_periods(ActionContext& ctx, const Json&) {
    return action_ok({{"periods", load_fiscal_periods(ctx.tx, ctx.org_id())}});
}

Json create_period(ActionContext& ctx, const Json& a) {
    const Json period = create_fiscal_period(ctx.tx, ctx.org_id(), text::trim(args::text_or(a, "period_name", "")),
                                             text::trim(args::text_or(a, "start_date", "")),
                                             text::trim(args::text_or(a, "end_date", "")));
    ctx.audit({.module = "ACCOUNTING", .action = "CREATE", .entity_type = "fiscal_periods",
               .entity_id = period["id"].get<std::string>(),
               .new_values = {{"period_name", period["period_name"]},
                              {"start_date", period["start_date"]},
                              {"end_date", period["end_date"]}}});
    return action_ok({{"period", period}});
}

// Takes the result by value so it can be moved into the response. It needs period_id and is_closed
// in the result, because the audit record reads them.
Json audited_status(ActionContext& ctx, Json result) {
    ctx.audit({.module = "ACCOUNTING", .action = "UPDATE", .entity_type = "fiscal_periods",
               .entity_id = result["period_id"].get<std::string>(),
               .new_values = {{"is_closed", result["is_closed"]}}});
    return action_ok(std::move(result));
}

// The period id is trimmed; a blank one is passed on for close_fiscal_period to handle.
Json close_period(ActionContext& ctx, const Json& a) {
    return audited_status(ctx, close_fiscal_period(ctx.tx, ctx.org_id(), text::trim(args::text_or(a, "periodId", "")),
                                                   ctx.user_id()));
}

// Reopening passes no user id, and its audit record still shows the new is_closed value.
Json reopen_period(ActionContext& ctx, const Json& a) {
    return audited_status(ctx, reopen_fiscal_period(ctx.tx, ctx.org_id(), text::trim(args::text_or(a, "periodId", ""))));
}

}  // namespace

void register_period_actions(ActionRegistry& registry) {
    // -> {periods}, newest start first; the defaults are created at an organisation's first read
    registry.add("getFiscalPeriodsAction",
                 {.permission = "accounting.view", .fallback = "Failed to fetch fiscal periods"}, get_periods);
    // {period_name, start_date, end_date} -> {period}
    registry.add("createFiscalPeriodAction",
                 {.permission = "accounting.manage", .fallback = "Failed to create fiscal period"}, create_period);
    // {periodId} -> {success, period_id, period_name, is_closed, closed_at}
    registry.add("closeFiscalPeriodAction",
                 {.permission = "accounting.manage", .fallback = "Failed to close fiscal period"}, close_period);
    // Takes the same {periodId} as closing and returns through audited_status, so its result also
    // carries period_id and is_closed.
    registry.add("reopenFiscalPeriodAction",
                 {.permission = "accounting.manage", .fallback = "Failed to reopen fiscal period"}, reopen_period);
}

}  // namespace vhms::finance
