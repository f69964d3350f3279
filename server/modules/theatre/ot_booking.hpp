#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "access/action.hpp"
#include "core/money.hpp"

namespace vhms::theatre {

// One theatre booking as every caller asks for it; the texts below name the fields the desk sees.
struct BookingRequest {
    std::optional<std::string> visit_id, room_id, surgeon_id, anesthetist_id, procedure_name;
    std::optional<std::chrono::sys_seconds> start, end;
    std::string anesthesia_type = "GENERAL";
    std::optional<Money> charge;  // unset: the theatre's standard 5000
};

// The booking inside the caller's transaction: the checks in the desk's order, the room row
// locked, the slot checked against the room's live bookings, the row and its audit record
// written. A refusal throws ActionError with the desk's text before anything is written; the
// exclusion constraint on ot_bookings backs the slot check. Returns the booking's id.
std::string book_ot_slot(ActionContext& ctx, const BookingRequest& request);

}  // namespace vhms::theatre
