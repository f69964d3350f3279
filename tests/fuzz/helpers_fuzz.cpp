// Phone, role, date and money helpers: every input must give an answer, never a crash, and
// their invariants must hold.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/bd_phone.hpp"
#include "core/dhaka_time.hpp"
#include "core/money.hpp"
#include "core/roles.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string phone = vhms::normalize_bd_phone(text);
    if (vhms::is_valid_normalized_bd_phone(phone)) {
        if (vhms::normalize_bd_phone(phone) != phone) std::abort();  // normalising twice changes nothing
        if (vhms::format_bd_phone_display(phone).size() != 12) std::abort();
    }

    const std::string role = vhms::normalize_role(text);
    if (!role.empty() && vhms::normalize_role(role) != role) std::abort();

    if (const auto day = vhms::parse_date(text)) {
        if (vhms::format_date(*day) != text) std::abort();  // only canonical dates parse
        if (vhms::dhaka_weekday(text).empty()) std::abort();
    }

    if (const auto money = vhms::Money::parse(text)) {
        const auto again = vhms::Money::parse(money->to_string());
        if (!again || *again != *money) std::abort();
        (void)money->rounded_to_taka();
    }
    return 0;
}
