#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::patients {

// The `patients` row of the organisation (deleted rows only when asked), or nullopt; ids that
// are not uuids are simply not found.
std::optional<Json> load_patient(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                                 bool include_deleted = false);

// The companion rows, one of each per patient, updated in place.
void save_nid_identification(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                             std::string_view digits);
void save_present_address(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                          std::string_view street_address);
void save_emergency_contact(db::Transaction& tx, std::string_view organization_id, std::string_view patient_id,
                            std::string_view name, std::string_view relationship, std::string_view phone);

// Writes the address and the age only where the record has none (an address shorter than two
// characters counts as none; an age counts as known when the date of birth is); returns the
// fields written, by column name.
std::vector<std::string> fill_missing_demographics(db::Transaction& tx, std::string_view organization_id,
                                                   std::string_view patient_id,
                                                   const std::optional<std::string>& address,
                                                   std::optional<std::int64_t> age);

// A unique-index refusal of a second living patient with the same identity number.
bool is_duplicate_nid_violation(const std::exception& e);

}  // namespace vhms::patients
