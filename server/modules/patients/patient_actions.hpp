#pragma once
#include "access/action.hpp"

// The handlers of the patient registry; patients_module.cpp registers each with its name and
// options. Argument and result shapes are listed there.
namespace vhms::patients {

Json search_patients(ActionContext& ctx, const Json& args);
Json get_patients(ActionContext& ctx, const Json& args);
Json get_patient_by_id(ActionContext& ctx, const Json& args);
Json get_patient_360(ActionContext& ctx, const Json& args);
Json get_patient_intake_dossier(ActionContext& ctx, const Json& args);
Json create_unified_patient_intake(ActionContext& ctx, const Json& args);
Json get_intake_dropdown_options(ActionContext& ctx, const Json& args);
Json update_patient(ActionContext& ctx, const Json& args);
Json register_opd_encounter(ActionContext& ctx, const Json& args);
Json record_vitals(ActionContext& ctx, const Json& args);
Json create_clinical_note(ActionContext& ctx, const Json& args);

// Refuses unless the session holds one of the keys, with the action's own text.
void require_any_permission(const ActionContext& ctx, std::initializer_list<std::string_view> keys,
                            const char* refusal);

}  // namespace vhms::patients
