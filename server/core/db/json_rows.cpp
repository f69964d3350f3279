#include "core/db/json_rows.hpp"

#include <libpq-fe.h>

#include <cstdlib>

namespace vhms::db {
namespace {
enum Oid : unsigned {
    kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kJson = 114, kFloat4 = 700, kFloat8 = 701,
    kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700, kJsonb = 3802,
};

// "2026-12-15 05:06:23.23+00" -> "2026-12-15T05:06:23.23+00:00"
std::string iso_timestamp(std::string_view text) {
    std::string s(text);
    if (s.size() > 10 && s[10] == ' ') s[10] = 'T';
    const auto sign = s.find_last_of("+-");
    if (sign != std::string::npos && sign > 10 && s.size() - sign == 3) s += ":00";
    return s;
}

Json value_json(const pg_result* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return nullptr;
    const char* v = PQgetvalue(res, row, col);
    const std::string_view text(v, static_cast<std::size_t>(PQgetlength(res, row, col)));
    switch (PQftype(res, col)) {
        case kBool: return text == "t";
        case kInt2:
        case kInt4:
        case kInt8: return std::strtoll(v, nullptr, 10);
        case kFloat4:
        case kFloat8:
        case kNumeric: return std::strtod(v, nullptr);
        case kJson:
        case kJsonb: return Json::parse(text);
        case kTimestamptz:
        case kTimestamp: return iso_timestamp(text);
        default: return std::string(text);
    }
}
}  // namespace

Json row_json(const Result& result, int row) {
    const pg_result* res = result.raw();
    Json obj = Json::object();
    const int cols = PQnfields(res);
    for (int c = 0; c < cols; ++c) obj[PQfname(res, c)] = value_json(res, row, c);
    return obj;
}

Json rows_json(const Result& result) {
    Json arr = Json::array();
    for (int r = 0; r < result.size(); ++r) arr.push_back(row_json(result, r));
    return arr;
}

Json scalar_json(const Result& result) {
    if (result.empty()) return nullptr;
    return value_json(result.raw(), 0, 0);
}

}  // namespace vhms::db
