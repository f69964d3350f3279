#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "core/money.hpp"
#include "modules/billing/invoice_rules.hpp"

namespace vhms::billing {

// The accrual calculator: the one source of an episode's unbilled lines, for its overview, its
// settlement, its discharge and the counter's import.

struct EpisodeLine {
    std::string reference_id;  // VISIT:<id>, BED:<assignment>:<first day>, OT:<id>, LAB:<item>, CHARGE:<id>
    std::optional<std::string> charge_id;  // a custom charge's
    std::string category;
    std::string item_name;
    Money unit_price;
    std::int64_t quantity_hundredths = 100;
    std::optional<std::string> started_at;  // when a daily charge began accruing

    Money total() const { return invoice_line().total(); }
    InvoiceLine invoice_line() const;
    Json to_json() const;
};

// What the episode's services have accrued up to `as_of` (ISO 8601; absent: now), less every
// line on a live invoice of the patient and every ACTIVE waiver of the episode. Reads only.
std::vector<EpisodeLine> episode_unbilled_lines(db::Transaction& tx, std::string_view org_id,
                                                std::string_view episode_id, std::string_view patient_id,
                                                const std::optional<std::string>& as_of = std::nullopt);

Money lines_total(const std::vector<EpisodeLine>& lines);

}  // namespace vhms::billing
