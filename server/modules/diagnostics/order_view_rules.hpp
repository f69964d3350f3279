#pragma once
#include <string_view>

#include "core/json.hpp"

namespace vhms::diagnostics {

// The diagnostic order view every screen of the laboratory works on, shaped from the rows the
// loader reads (no database here).

// The proposed parameters of a test without stored values: the first built-in panel matching
// its code or name, ids "param-<test id>-<index>", empty values; [] when no panel applies.
Json panel_parameters(std::string_view test_id, std::string_view test_code, std::string_view test_name);

// `orders`: order rows in list order, each with `patient`, `doctor` and `verified_by_doctor`
// (null when missing). `items`: item rows of those orders in load order, each with `order_id`,
// `id`, `test_id`, `test_name`, `test_code`, `price`, `specimen_type`, `status`, `sample`
// (null or {barcode, specimen_type, collected_at}), `descriptive_findings` and `stored_values`
// (the result's parameter entries, null when none: the first matching panel stands in). Returns the views: missing parties left
// out, `tests` per order, the `barcode` (the last item's that has one, else "") and
// `total_amount`, the sum of the item prices.
Json order_views_from_rows(Json orders, const Json& items);

}  // namespace vhms::diagnostics
