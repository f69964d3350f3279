#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/args.hpp"
#include "core/bd_phone.hpp"
#include "core/db/json_rows.hpp"
#include "modules/patients/patient_actions.hpp"
#include "modules/patients/patient_rules.hpp"
#include "modules/patients/patient_store.hpp"

namespace vhms::patients {
namespace {
constexpr std::int64_t kMaxPageSize = 100;
constexpr std::int64_t kMaxListLimit = 200;
constexpr std::int64_t kMaxPage = 100000;

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The WHERE clause and its values, built from fixed fragments so every statement stays
// parameterised and each filter combination gets a plan of its own.
struct Filter {
    std::string sql;
    db::Params params;
    void add(const std::string& fragment_with_placeholder, std::string value) {
        params.values.emplace_back(std::move(value));
        std::string f = fragment_with_placeholder;
        const std::string n = "$" + std::to_string(params.values.size());
        for (auto pos = f.find("$?"); pos != std::string::npos; pos = f.find("$?")) f.replace(pos, 2, n);
        sql += f;
    }
};

Filter org_filter(const ActionContext& ctx) {
    Filter f;
    f.add("organization_id = $?::uuid AND NOT is_deleted", ctx.org_id());
    return f;
}

Json page_of(ActionContext& ctx, const Filter& f, const std::string& order_limit) {
    return db::rows_json(ctx.tx.exec("SELECT * FROM patients WHERE " + f.sql + order_limit, f.params));
}
}  // namespace

Json search_patients(ActionContext& ctx, const Json& a) {
    const std::string query = clean_search_text(args::text_or(a, "query", ""));
    const auto page = args::integer_or(a, "page", 1, 1, kMaxPage);
    const auto page_size = args::integer_or(a, "pageSize", 15, 1, kMaxPageSize);
    const auto gender = args::text(a, "gender");
    const auto blood_group = args::text(a, "bloodGroup");

    Filter f = org_filter(ctx);
    if (!query.empty()) {
        const std::string pattern = args::contains_pattern(query);
        f.add(" AND (registration_serial ILIKE $? OR patient_code ILIKE $? OR full_name ILIKE $? OR phone ILIKE $? "
              "OR nid_or_birth_cert ILIKE $?",
              pattern);
        // Stored normalised phones are digits only; any other form cannot match them.
        const std::string phone = normalize_bd_phone(query);
        if (all_digits(phone)) f.add(" OR normalized_phone LIKE $?", args::contains_pattern(phone));
        f.sql += ")";
    }
    if (gender && !gender->empty() && *gender != "ALL") f.add(" AND gender = $?", *gender);
    if (blood_group && !blood_group->empty() && *blood_group != "ALL") f.add(" AND blood_group = $?", *blood_group);

    // Each search is planned for its own text: a generic plan cannot tell "a" from "P-2026-0001".
    ctx.tx.exec("SET LOCAL plan_cache_mode = force_custom_plan");
    const auto total = ctx.tx.exec("SELECT count(*) FROM patients WHERE " + f.sql, std::as_const(f.params))[0].i64(0);
    const Json patients = page_of(ctx, f,
                                  " ORDER BY created_at DESC, id DESC LIMIT " + std::to_string(page_size) +
                                      " OFFSET " + std::to_string((page - 1) * page_size));
    return action_ok({{"patients", patients}, {"totalCount", total}, {"page", page}, {"pageSize", page_size}});
}

Json get_patients(ActionContext& ctx, const Json& a) {
    const std::string query = clean_search_text(args::text_or(a, "query", ""));
    const auto limit = args::integer_or(a, "limit", 50, 1, kMaxListLimit);
    Filter f = org_filter(ctx);
    if (!query.empty())
        f.add(" AND (full_name ILIKE $? OR patient_code ILIKE $? OR phone ILIKE $?)", args::contains_pattern(query));
    ctx.tx.exec("SET LOCAL plan_cache_mode = force_custom_plan");
    return action_ok({{"patients", page_of(ctx, f, " ORDER BY created_at DESC, id DESC LIMIT " + std::to_string(limit))}});
}

Json get_patient_by_id(ActionContext& ctx, const Json& a) {
    const auto id = args::text(a, "patientId");
    auto patient = id ? load_patient(ctx.tx, ctx.org_id(), *id) : std::nullopt;
    if (!patient) return action_fail("Patient record not found.");
    return action_ok({{"patient", std::move(*patient)}});
}

}  // namespace vhms::patients
