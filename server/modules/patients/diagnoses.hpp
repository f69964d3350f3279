#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"

namespace vhms::patients {

// A `patient_diagnoses` row ("PROVISIONAL", "FINAL", ...) with its audit record.
std::string record_diagnosis(ActionContext& ctx, const std::string& patient_id,
                             const std::optional<std::string>& visit_id, const std::string& name,
                             const std::string& type);

}  // namespace vhms::patients
