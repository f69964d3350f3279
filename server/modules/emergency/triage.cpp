/*
 * Maps desk triage colours to visit priorities and recognises the outcomes the emergency desk
 * records itself.
 */
#include "modules/emergency/triage.hpp"

#include "core/text.hpp"

namespace vhms::emergency {

std::optional<Triage> triage_of(std::string_view sent) {
    // " red " becomes RED, and the returned triage_priority is this normalised text.
    const std::string t = text::ascii_upper(text::trim(sent));
    if (t == "RED") return Triage{t, "CRITICAL"};
    if (t == "YELLOW") return Triage{t, "URGENT"};
    if (t == "GREEN") return Triage{t, "NORMAL"};
    return std::nullopt;
}

bool is_desk_disposition(std::string_view d) {
    return d == "DISCHARGED_HOME" || d == "REFERRED_OUT" || d == "LEFT_AGAINST_ADVICE" || d == "DIED";
}

}  // namespace vhms::emergency
