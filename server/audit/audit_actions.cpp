/*
 * Serves the audit trail: a filtered, paged list with its total, and the organisation's five
 * newest entries. audit_logs turns the module and action filters and the search text into SQL
 * nulls or values. It passes the same three to audit_log_search_count and audit_log_search_ids so
 * count and page agree, then joins the returned ids back to audit_logs for full rows.
 */
#include "audit/audit_actions.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"

namespace vhms {
namespace {

// Search text loses , ( ) . % " ' and surrounding blanks; nothing left means no search.
std::string cleaned_search(std::string text) {
    // Example: " St. Mary's (ward) " loses the dot, apostrophe and brackets and is trimmed to "St
    // Marys ward".
    std::erase_if(text, [](char c) { return c == ',' || c == '(' || c == ')' || c == '.' || c == '%' || c == '"' || c == '\''; });
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::optional<std::string> filter_value(const Json& args, const char* name) {
    const std::string v = args::text_or(args, name, "");
    // Empty or ALL means no filter and is passed as SQL null.
    return v.empty() || v == "ALL" ? std::nullopt : std::optional<std::string>(v);
}

Json audit_logs(ActionContext& ctx, const Json& a) {
    // limit defaults to 50 within 1 to 500; offset defaults to 0 within 0 to 10,000,000.
    const auto limit = args::integer_or(a, "limit", 50, 1, 500);
    const auto offset = args::integer_or(a, "offset", 0, 0, 10'000'000);
    const auto module = filter_value(a, "module");
    const auto action = filter_value(a, "action");
    const std::string search = cleaned_search(args::text_or(a, "search", ""));
    const auto pattern = search.empty() ? std::nullopt : std::optional<std::string>(args::contains_pattern(search));

    // The count takes no limit or offset, so the page can show the full total next to one page.
    auto total = ctx.tx.exec("SELECT audit_log_search_count($1, $2, $3)", module, action, pattern);
    // The join has its own ORDER BY because SQL keeps no order through a join; id breaks ties
    // between equal timestamps.
    auto rows = ctx.tx.exec(
        "SELECT l.id, l.organization_id, l.user_id, l.action, l.module, l.entity_type, l.entity_id, l.old_values, "
        " l.new_values, l.ip_address, l.user_agent, l.created_at "
        "FROM audit_log_search_ids($1, $2, $3, $4, $5) s JOIN audit_logs l ON l.id = s.id "
        "ORDER BY l.created_at DESC, l.id DESC",
        module, action, pattern, limit, offset);
    return action_ok({{"logs", db::rows_answer_json(rows)}, {"total", total[0].i64(0)}});
}

// Filters only by the session's organisation and returns at most five rows: id, action, entity
// type and time.
Json recent_activity(ActionContext& ctx, const Json&) {
    auto rows = ctx.tx.exec(
        "SELECT id, action, entity_type, created_at FROM audit_logs WHERE organization_id = $1 "
        "ORDER BY created_at DESC, id DESC LIMIT 5",
        ctx.org_id());
    return action_ok(db::rows_answer_json(rows));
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
