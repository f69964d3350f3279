#pragma once
#include <string>
#include <string_view>

#include "core/db/pg.hpp"
#include "core/json.hpp"
#include "core/json_text.hpp"

namespace vhms::db {

// Rows as the client expects them: numbers as numbers (money as decimal taka), booleans,
// json/jsonb as JSON, time stamps in ISO 8601, everything else as text, NULL as null.
// Columns before `first_column` are left out (values of the whole result riding on each row).
Json row_json(const Result& result, int row, int first_column = 0);
Json rows_json(const Result& result);
// The single value of a one-row, one-column result (null when there is no row).
Json scalar_json(const Result& result);

// The same conventions written straight as JSON text, for answers too large to build value by
// value: the row's columns [first, last) as `"name":value` pairs (no braces).
void append_fields_json(std::string& out, const Result& result, int row, int first, int last);
// Every row as `rows_json` gives it, written once as text for an answer (see `raw_json`): a
// list read returns it as it stands, without a value per column.
Json rows_answer_json(const Result& result);

}  // namespace vhms::db
