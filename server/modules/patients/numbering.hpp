#pragma once
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"

namespace vhms::patients {

// The next number of each series for the organisation, from the locked per-organisation
// counters: never issued twice, never skipped by a rolled-back intake.
std::string generate_visit_number(db::Transaction& tx, std::string_view organization_id, std::string_view visit_type);
std::string generate_emergency_temp_id(db::Transaction& tx, std::string_view organization_id);
std::string next_patient_code(db::Transaction& tx, std::string_view organization_id);
std::string next_registration_serial(db::Transaction& tx, std::string_view organization_id);
std::string next_episode_number(db::Transaction& tx, std::string_view organization_id);

}  // namespace vhms::patients
