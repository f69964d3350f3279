/*
 * Builds the payment channel list once from embedded JSON and looks channels up by code. The first
 * call parses the JSON into a static vector, and every later call reuses it.
 */
#include "modules/billing/payment_channels.hpp"

#include <vector>

#include "core/json.hpp"

namespace vhms::embedded {
extern const std::string_view payment_channels_json;
}

namespace vhms::billing {

std::span<const PaymentChannel> payment_channels() {
    // A function-local static is initialised once, even across threads; if parsing throws, the
    // next call tries again.
    static const std::vector<PaymentChannel> channels = [] {
        const Json source = Json::parse(embedded::payment_channels_json);
        std::vector<PaymentChannel> out;
        for (const Json& c : source.at("channels"))
            out.push_back({.code = c.at("code").get<std::string>(),
                           .is_cash = c.at("kind") == "CASH",
                           .settles_episodes = !c.at("settlementLabel").is_null()});
        return out;
    }();
    return channels;
}

const PaymentChannel* find_payment_channel(std::string_view code) {
    // A linear scan; the returned pointer stays valid because the vector is static.
    for (const PaymentChannel& c : payment_channels())
        if (c.code == code) return &c;
    return nullptr;
}

}  // namespace vhms::billing
