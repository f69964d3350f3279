#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "modules/billing/tariff_input.hpp"

namespace vhms::billing {

// A whole number from 1000 to 9999 for a drawn service code; the cryptographic source unless a
// test fixes it.
using DrawCodeNumber = std::function<int()>;
int random_code_number();

struct SavedTariff {
    std::string id;
    Json before;  // the row before an update; null for a new tariff
    bool created = false;
};

// One transaction of the caller: a new tariff (a blank code draws SRV-XXX-NNNN until one is
// free), or an update of the organisation's tariff under a row lock (a blank code keeps the
// stored one). A code used by another tariff of the organisation is refused; a request id seen
// before returns the tariff that request created.
SavedTariff save_hospital_service_tariff_atomic(db::Transaction& tx, std::string_view org, const TariffInput& in,
                                                const DrawCodeNumber& draw);

struct TariffFilter {
    std::optional<std::string> category;
    std::optional<bool> is_active;
};
Json load_tariffs(db::Transaction& tx, std::string_view org, const TariffFilter& filter);
Json load_tariff(db::Transaction& tx, std::string_view org, const std::string& id);

}  // namespace vhms::billing
