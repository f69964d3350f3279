#pragma once
#include "access/action.hpp"
#include "modules/inpatient/bed_claims.hpp"

// The handlers of the bed board; inpatient_module.cpp registers each with its name, permission
// and argument shape.
namespace vhms::inpatient {

inline Caller caller_of(const ActionContext& ctx) { return {ctx.org_id(), ctx.user_id()}; }

// A claim-module token reaches the desk as its text, never as the token: every action that
// claims, moves or releases a unit is registered through this.
ActionHandler with_refusal_texts(ActionHandler handler);

Json get_bed_inventory(ActionContext& ctx, const Json& args);
Json update_bed_status(ActionContext& ctx, const Json& args);
Json update_cabin_status(ActionContext& ctx, const Json& args);
Json add_bed(ActionContext& ctx, const Json& args);
Json add_cabin(ActionContext& ctx, const Json& args);
Json update_bed(ActionContext& ctx, const Json& args);
Json update_cabin(ActionContext& ctx, const Json& args);
Json delete_bed(ActionContext& ctx, const Json& args);
Json delete_cabin(ActionContext& ctx, const Json& args);

Json admit_patient_to_bed(ActionContext& ctx, const Json& args);
Json vacate_bed(ActionContext& ctx, const Json& args);
Json transfer_bed(ActionContext& ctx, const Json& args);

}  // namespace vhms::inpatient
