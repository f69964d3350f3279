/*
 * Turns saveHospitalServiceTariffAction arguments into a TariffInput and builds drawn service
 * codes.
 */
#include "modules/billing/tariff_input.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/text.hpp"

namespace vhms::billing {

TariffInput read_tariff_input(const Json& args) {
    TariffInput in;
    in.id = args::trimmed_text(args, "id", "Tariff id", 64);
    // A malformed id gets the same message as an unknown one.
    if (in.id && !args::is_uuid(*in.id)) throw ActionError(std::string(kTariffNotFound));
    auto name = args::trimmed_text(args, "serviceName", "Service name", 200);
    if (!name) throw ActionError("Service name is required.");
    in.service_name = std::move(*name);
    const auto price = args.find("price");
    // Only a JSON number is read; a string price, or a number that Money::from_double does not
    // accept, is refused.
    const auto taka = price != args.end() && price->is_number() ? Money::from_double(price->get<double>()) : std::nullopt;
    if (!taka) throw ActionError("Please enter a valid price (>= 0).");
    in.price = taka->paisa() < 0 ? Money() : *taka;
    in.service_code = text::ascii_upper(args::trimmed_text(args, "serviceCode", "Service code", 40).value_or(""));
    in.category = text::ascii_upper(args::trimmed_text(args, "category", "Category", 40).value_or(""));
    // Without a unit, the default Per Service stays.
    if (auto unit = args::trimmed_text(args, "unit", "Billing unit", 60)) in.unit = std::move(*unit);
    in.description = args::trimmed_text(args, "description", "Description", 1000);
    in.is_active = args::boolean(args, "isActive").value_or(true);
    in.request_id = args::request_id(args);
    return in;
}

std::string tariff_service_code(std::string_view category, int four_digits) {
    // Category CARDIO and 1067 give SRV-CAR-1067; an empty category gives SRV--1067.
    return "SRV-" + text::utf8_prefix(category, 3) + "-" + std::to_string(four_digits);
}

}  // namespace vhms::billing
