/*
 * Turns each cell of a libpq result into JSON by its column's type OID, and kind_of makes that
 * choice once per cell for two writers. value_json builds Json values for row_json, rows_json and
 * scalar_json. append_value_json writes JSON text straight into a string for append_fields_json,
 * and rows_answer_json wraps the finished text with raw_json instead of building a value per
 * column. The text path writes null for numeric text with characters other than digits, '.', signs
 * and exponents.
 */
#include "core/db/json_rows.hpp"

#include <libpq-fe.h>

#include <cstdlib>

namespace vhms::db {
namespace {
// Type OIDs as PQftype reports them; any type not listed here, arrays included, falls through to
// text.
enum Oid : unsigned {
    kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kJson = 114, kFloat4 = 700, kFloat8 = 701,
    kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700, kJsonb = 3802,
};

// "2026-12-15 05:06:23.23+00" -> "2026-12-15T05:06:23.23+00:00"
std::string iso_timestamp(std::string_view text) {
    std::string s(text);
    // Index 10 is the gap after the ten-character date "YYYY-MM-DD", so "2026-12-15 05:06:23"
    // becomes "2026-12-15T05:06:23".
    if (s.size() > 10 && s[10] == ' ') s[10] = 'T';
    const auto sign = s.find_last_of("+-");
    // Only a bare hour offset gets minutes: in "2026-12-15 05:06:23+05" the sign is at 19 and 22 -
    // 19 = 3, so ":00" is added. "+05:30" is left alone. A zoneless timestamp's last '-' is at 7,
    // which fails sign > 10.
    if (sign != std::string::npos && sign > 10 && s.size() - sign == 3) s += ":00";
    return s;
}

enum class Kind { null, boolean, integer, number, json, timestamp, text };

Kind kind_of(const pg_result* res, int row, int col) {
    // NULL is checked before the type, so a NULL of any type becomes null.
    if (PQgetisnull(res, row, col)) return Kind::null;
    switch (PQftype(res, col)) {
        case kBool: return Kind::boolean;
        case kInt2:
        case kInt4:
        case kInt8: return Kind::integer;
        case kFloat4:
        case kFloat8:
        case kNumeric: return Kind::number;
        case kJson:
        case kJsonb: return Kind::json;
        case kTimestamptz:
        case kTimestamp: return Kind::timestamp;
        default: return Kind::text;
    }
}

std::string_view text_of(const pg_result* res, int row, int col) {
    return {PQgetvalue(res, row, col), static_cast<std::size_t>(PQgetlength(res, row, col))};
}

Json value_json(const pg_result* res, int row, int col) {
    const std::string_view text = text_of(res, row, col);
    switch (kind_of(res, row, col)) {
        case Kind::null: return nullptr;
        // Text-format booleans arrive as "t" or "f".
        case Kind::boolean: return text == "t";
        case Kind::integer: return std::strtoll(text.data(), nullptr, 10);
        case Kind::number: return std::strtod(text.data(), nullptr);
        case Kind::json: return Json::parse(text);
        case Kind::timestamp: return iso_timestamp(text);
        case Kind::text: return std::string(text);
    }
    // Reached only if a Kind held a value outside its enumerators.
    return nullptr;
}

// PostgreSQL writes finite numbers as JSON does; NaN and the infinities have no JSON form.
bool finite_number_text(std::string_view text) {
    // "NaN" and "Infinity" contain letters other than e/E and fail, so they are written as null.
    return !text.empty() && text.find_first_not_of("0123456789.-+eE") == std::string_view::npos;
}

void append_value_json(std::string& out, const pg_result* res, int row, int col) {
    const std::string_view text = text_of(res, row, col);
    switch (kind_of(res, row, col)) {
        case Kind::null: out += "null"; return;
        case Kind::boolean: out += text == "t" ? "true" : "false"; return;
        case Kind::integer:
        // Integer and json text from the server is already valid JSON and is copied without
        // parsing.
        case Kind::json: out += text; return;
        case Kind::number: out += finite_number_text(text) ? text : "null"; return;
        case Kind::timestamp: append_json_string(out, iso_timestamp(text)); return;
        case Kind::text: append_json_string(out, text); return;
    }
}
}  // namespace

Json row_json(const Result& result, int row, int first_column) {
    const pg_result* res = result.raw();
    Json obj = Json::object();
    const int cols = PQnfields(res);
    // Columns before first_column are skipped; keys are the result's column names.
    for (int c = first_column; c < cols; ++c) obj[PQfname(res, c)] = value_json(res, row, c);
    return obj;
}

Json rows_json(const Result& result) {
    Json arr = Json::array();
    for (int r = 0; r < result.size(); ++r) arr.push_back(row_json(result, r));
    return arr;
}

void append_fields_json(std::string& out, const Result& result, int row, int first, int last) {
    const pg_result* res = result.raw();
    for (int c = first; c < last; ++c) {
        // Commas go only between pairs; the caller writes the braces, and first == last writes
        // nothing.
        if (c > first) out += ',';
        append_json_string(out, PQfname(res, c));
        out += ':';
        append_value_json(out, res, row, c);
    }
}

Json rows_answer_json(const Result& result) {
    const int cols = PQnfields(result.raw());
    // Two rows give "[{...},{...}]" and no rows give "[]".
    std::string out = "[";
    for (int r = 0; r < result.size(); ++r) {
        if (r > 0) out += ',';
        out += '{';
        append_fields_json(out, result, r, 0, cols);
        out += '}';
    }
    out += ']';
    return raw_json(out);
}

Json scalar_json(const Result& result) {
    // Only cell (0,0) is read; any further rows or columns are ignored.
    if (result.empty()) return nullptr;
    return value_json(result.raw(), 0, 0);
}

}  // namespace vhms::db
