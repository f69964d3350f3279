#pragma once
#include "access/action.hpp"
#include "modules/ipd/ipd_input.hpp"

namespace vhms::ipd {

// One transaction: the visit locked (an ACTIVE IPD visit of the organisation, else
// "Active visit not found in your organization."), the summary stored, every unit the visit
// still holds given back VACANT through the bed-claim module, the visit DISCHARGED, the audit
// record. Returns the stored summary row. A consultant id fills name, designation and BMDC
// number from that doctor's record.
Json complete_ipd_discharge_atomic(ActionContext& ctx, const DischargeInput& in);

// The visit's newest summary, of the organisation; null when it has none.
Json discharge_summary_of(ActionContext& ctx, const std::string& visit_id);

}  // namespace vhms::ipd
