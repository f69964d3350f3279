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
    std::optional<std::string> text, phone, gender, blood_group;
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
        f.text = query;
        // Stored normalised phones are digits only; any other form cannot match them.
        if (std::string phone = normalize_bd_phone(query); all_digits(phone)) f.phone = std::move(phone);
    }
    return f;
}

struct Page {
    Json patients = Json::array();
    std::int64_t total = 0;
    bool capped = false;  // more match than `total`
};

// One round trip: patient_search_page finds the ids (with the indexes the policies would keep
// it from) and counts the matches up to 1000, beyond which the total is "at least" (a text every
// other patient shares would otherwise be counted row by row); the rows are read here under the
// organisation's policies, in the order found.
Page page_of(ActionContext& ctx, const SearchFilter& f, bool all_fields, std::int64_t limit, std::int64_t offset) {
    const auto r = ctx.tx.exec(
        "SELECT s.total, s.capped, p.* FROM patient_search_page($1, $2, $3, $4, $5, $6::int, $7::int) "
        "WITH ORDINALITY AS s(id, total, capped, n) LEFT JOIN patients p ON p.id = s.id ORDER BY s.n",
        f.text, f.phone, all_fields, f.gender, f.blood_group, limit, offset);
    Page page;
    for (int i = 0; i < r.size(); ++i) {
        page.total = r[i].i64(0);
        page.capped = r[i].boolean(1);
        if (!r[i].is_null(2)) page.patients.push_back(db::row_json(r, i, 2));
    }
    return page;
}
}  // namespace

Json search_patients(ActionContext& ctx, const Json& a) {
    SearchFilter f = filter_of(a);
    const auto page = args::integer_or(a, "page", 1, 1, kMaxPage);
    const auto page_size = args::integer_or(a, "pageSize", 15, 1, kMaxPageSize);
    f.gender = choice(args::text(a, "gender"));
    f.blood_group = choice(args::text(a, "bloodGroup"));

    // Pickers that only show the first hits are not given the total.
    const bool count = args::boolean(a, "countTotal").value_or(true);
    Page found = page_of(ctx, f, true, page_size, (page - 1) * page_size);
    return action_ok({{"patients", std::move(found.patients)},
                      {"totalCount", count ? Json(found.total) : Json(nullptr)},
                      {"totalCountCapped", count ? Json(found.capped) : Json(nullptr)},
                      {"page", page},
                      {"pageSize", page_size}});
}

Json get_patients(ActionContext& ctx, const Json& a) {
    const SearchFilter f = filter_of(a);
    const auto limit = args::integer_or(a, "limit", 50, 1, kMaxListLimit);
    return action_ok({{"patients", page_of(ctx, f, false, limit, 0).patients}});
}

Json get_patient_by_id(ActionContext& ctx, const Json& a) {
    const auto id = args::text(a, "patientId");
    auto patient = id ? load_patient(ctx.tx, ctx.org_id(), *id) : std::nullopt;
    if (!patient) return action_fail("Patient record not found.");
    return action_ok({{"patient", std::move(*patient)}});
}

}  // namespace vhms::patients
