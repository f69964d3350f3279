#pragma once
#include <span>
#include <string>
#include <string_view>

namespace vhms::billing {

// The channels a payment is taken through (config/payment_channels.json, shared with the pages).
struct PaymentChannel {
    std::string code;
    bool is_cash = false;  // physical cash in the drawer; every other channel is digital
    bool settles_episodes = false;  // offered for an episode's settlement payment
};

std::span<const PaymentChannel> payment_channels();
// Null for a code that is not a channel.
const PaymentChannel* find_payment_channel(std::string_view code);

}  // namespace vhms::billing
