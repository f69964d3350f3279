#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/money.hpp"

namespace vhms::billing {

inline constexpr std::string_view kDefaultTariffUnit = "Per Service";
inline constexpr std::string_view kTariffNotFound = "Hospital service tariff not found.";

struct TariffInput {
    std::optional<std::string> id;  // nullopt: a new tariff
    std::string service_code;       // trimmed and upper-cased; empty: a new tariff draws one
    std::string service_name;
    std::string category;  // trimmed and upper-cased
    Money price;           // never below 0
    std::string unit{kDefaultTariffUnit};
    std::optional<std::string> description;
    bool is_active = true;
    std::optional<std::string> request_id;
};

// The arguments of saveHospitalServiceTariffAction, checked before anything is read or written;
// a refusal throws ActionError with the text the page shows. A negative price becomes 0.
TariffInput read_tariff_input(const Json& args);

// "SRV-", the first three characters of the category, "-" and the number: SRV-CRI-1067.
std::string tariff_service_code(std::string_view category, int four_digits);

}  // namespace vhms::billing
