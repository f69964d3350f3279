#pragma once
#include <string>

#include "core/db/transaction.hpp"

namespace vhms::inpatient {

// The occupancy board's inventory as JSON text, {beds, cabins, wards}: each bed with its ward and
// type rows (placeholders where none matches: ward "General Ward", type named by the bed's own
// category at its own rate or 500, ids "unassigned" and "gen") and its ACTIVE assignment with
// the patient (null without one); each cabin as stored with its assignment. Written straight
// from the rows: a board of hundreds of units is read by many desks at once.
std::string inventory_json(db::Transaction& tx, const std::string& organization_id);

}  // namespace vhms::inpatient
