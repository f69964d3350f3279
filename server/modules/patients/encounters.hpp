#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "access/action.hpp"

namespace vhms::patients {

// Encounters as other modules change them, inside the caller's transaction.

// Ends the encounter that the patient's consultation of the Dhaka day `day` ("YYYY-MM-DD")
// recorded into, when one is open (see consultation_visit_id in the schema); audited. Returns
// the closed visit's id.
std::optional<std::string> close_consultation_visit(ActionContext& ctx, std::string_view patient_id,
                                                    std::string_view day);

}  // namespace vhms::patients
