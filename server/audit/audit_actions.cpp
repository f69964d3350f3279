#include "audit/audit_actions.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"

namespace vhms {
namespace {

// Search text loses , ( ) . % " ' and surrounding blanks; nothing left means no search.
std::string cleaned_search(std::string text) {
    std::erase_if(text, [](char c) { return c == ',' || c == '(' || c == ')' || c == '.' || c == '%' || c == '"' || c == '\''; });
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string filter_value(const Json& args, const char* name) {
    const std::string v = args::text_or(args, name, "");
    return v == "ALL" ? std::string() : v;
}

Json audit_logs(ActionContext& ctx, const Json& a) {
    const auto limit = args::integer_or(a, "limit", 50, 1, 500);
    const auto offset = args::integer_or(a, "offset", 0, 0, 10'000'000);
    const std::string module = filter_value(a, "module");
    const std::string action = filter_value(a, "action");
    const std::string search = cleaned_search(args::text_or(a, "search", ""));
    const std::string pattern = search.empty() ? std::string() : args::contains_pattern(search);

    constexpr std::string_view kWhere =
        " FROM audit_logs WHERE organization_id = $1 AND ($2 = '' OR module = $2) AND ($3 = '' OR action = $3) "
        " AND ($4 = '' OR entity_id ILIKE $4 OR entity_type ILIKE $4)";
    auto total = ctx.tx.exec("SELECT count(*)" + std::string(kWhere), ctx.org_id(), module, action, pattern);
    auto rows = ctx.tx.exec(
        "SELECT id, organization_id, user_id, action, module, entity_type, entity_id, old_values, new_values, "
        " ip_address, user_agent, created_at" + std::string(kWhere) +
            " ORDER BY created_at DESC, id DESC LIMIT $5 OFFSET $6",
        ctx.org_id(), module, action, pattern, limit, offset);
    return action_ok({{"logs", db::rows_json(rows)}, {"total", total[0].i64(0)}});
}

Json recent_activity(ActionContext& ctx, const Json&) {
    auto rows = ctx.tx.exec(
        "SELECT id, action, entity_type, created_at FROM audit_logs WHERE organization_id = $1 "
        "ORDER BY created_at DESC, id DESC LIMIT 5",
        ctx.org_id());
    return action_ok(db::rows_json(rows));
}

}  // namespace

void register_audit_actions(ActionRegistry& registry) {
    registry.add("getAuditLogsAction", {.permission = "settings.view", .fallback = "Failed to load audit trail logs"},
                 audit_logs);
    // Every signed-in staff member sees the header panel; it names no record, only what happened.
    registry.add("getRecentActivityAction", {.permission = "", .fallback = "Failed to load recent activity"},
                 recent_activity);
}

}  // namespace vhms
