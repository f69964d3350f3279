#include <algorithm>
#include <string>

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

struct SearchFilter {
    std::optional<std::string> pattern, phone_pattern, gender, blood_group;
};

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> choice(const std::optional<std::string>& v) {
    if (!v || v->empty() || *v == "ALL") return std::nullopt;
    return v;
}

SearchFilter filter_of(const Json& a) {
    SearchFilter f;
    const std::string query = clean_search_text(args::text_or(a, "query", ""));
    if (!query.empty()) {
        f.pattern = args::contains_pattern(query);
        // Stored normalised phones are digits only; any other form cannot match them.
        if (const std::string phone = normalize_bd_phone(query); all_digits(phone))
            f.phone_pattern = args::contains_pattern(phone);
    }
    return f;
}

// The ids come from patient_search_ids (which can use the trigram indexes); the rows are read
// here, under the organisation's policies, in the order the ids were given.
Json page_rows(ActionContext& ctx, const SearchFilter& f, bool all_fields, std::int64_t limit, std::int64_t offset) {
    return db::rows_json(ctx.tx.exec(
        "SELECT p.* FROM patient_search_ids($1, $2, $3, $4, $5, $6::int, $7::int) WITH ORDINALITY AS s(id, n) "
        "JOIN patients p ON p.id = s.id ORDER BY s.n",
        f.pattern, f.phone_pattern, all_fields, f.gender, f.blood_group, limit, offset));
}
}  // namespace

Json search_patients(ActionContext& ctx, const Json& a) {
    SearchFilter f = filter_of(a);
    const auto page = args::integer_or(a, "page", 1, 1, kMaxPage);
    const auto page_size = args::integer_or(a, "pageSize", 15, 1, kMaxPageSize);
    f.gender = choice(args::text(a, "gender"));
    f.blood_group = choice(args::text(a, "bloodGroup"));

    // Pickers that only show the first hits skip the exact count: for a common name it visits
    // every matching row, where the page itself stops after a few.
    Json total = nullptr;
    if (args::boolean(a, "countTotal").value_or(true))
        total = ctx.tx.exec("SELECT patient_search_count($1, $2, $3, $4)", f.pattern, f.phone_pattern, f.gender,
                            f.blood_group)[0]
                    .i64(0);
    const Json patients = page_rows(ctx, f, true, page_size, (page - 1) * page_size);
    return action_ok({{"patients", patients}, {"totalCount", total}, {"page", page}, {"pageSize", page_size}});
}

Json get_patients(ActionContext& ctx, const Json& a) {
    const SearchFilter f = filter_of(a);
    const auto limit = args::integer_or(a, "limit", 50, 1, kMaxListLimit);
    return action_ok({{"patients", page_rows(ctx, f, false, limit, 0)}});
}

Json get_patient_by_id(ActionContext& ctx, const Json& a) {
    const auto id = args::text(a, "patientId");
    auto patient = id ? load_patient(ctx.tx, ctx.org_id(), *id) : std::nullopt;
    if (!patient) return action_fail("Patient record not found.");
    return action_ok({{"patient", std::move(*patient)}});
}

}  // namespace vhms::patients
