#pragma once
#include "access/action.hpp"

// The handlers of the critical care page; critical_care_module.cpp registers each with its name,
// permission and argument shape.
namespace vhms::critical_care {

Json get_units(ActionContext& ctx, const Json& args);
Json get_vacant_beds(ActionContext& ctx, const Json& args);
Json create_unit(ActionContext& ctx, const Json& args);
Json update_unit(ActionContext& ctx, const Json& args);
Json delete_unit(ActionContext& ctx, const Json& args);
Json add_unit_bed(ActionContext& ctx, const Json& args);

Json get_admissions(ActionContext& ctx, const Json& args);
Json admit(ActionContext& ctx, const Json& args);
Json discharge(ActionContext& ctx, const Json& args);
Json record_observation(ActionContext& ctx, const Json& args);
Json get_alerts(ActionContext& ctx, const Json& args);
Json update_alert_status(ActionContext& ctx, const Json& args);

}  // namespace vhms::critical_care
