#pragma once
#include "core/db/pg.hpp"
#include "core/json.hpp"

namespace vhms::db {

// Rows as the client expects them: numbers as numbers (money as decimal taka), booleans,
// json/jsonb as JSON, time stamps in ISO 8601, everything else as text, NULL as null.
Json row_json(const Result& result, int row);
Json rows_json(const Result& result);
// The single value of a one-row, one-column result (null when there is no row).
Json scalar_json(const Result& result);

}  // namespace vhms::db
