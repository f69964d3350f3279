#pragma once
#include "access/action.hpp"

namespace vhms::ipd {

// {inpatients, beds}: the organisation's ACTIVE IPD visits, newest admission first, as the
// console shows them (with its fallbacks for missing values), and every active bed by number
// with its ward and state.
Json ipd_console(ActionContext& ctx);

}  // namespace vhms::ipd
