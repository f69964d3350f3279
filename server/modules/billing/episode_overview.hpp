#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::billing {

// A patient typed as a code, registration serial or phone (in its usual variants): the id of
// the organisation's patient it names, else the text unchanged. A UUID is returned as it is.
std::string resolve_patient_reference(db::Transaction& tx, std::string_view org_id, std::string_view reference);

// get_episode_billing_overview: the episode given (else the patient's current one) with its
// unbilled lines at `as_of`, waivers, encounters, stays, invoices and the patient's totals.
// Throws ActionError "No active patient-care episode found." when there is none.
Json get_episode_billing_overview(db::Transaction& tx, std::string_view org_id, std::string_view patient_id,
                                  const std::optional<std::string>& episode_id,
                                  const std::optional<std::string>& as_of);

}  // namespace vhms::billing
