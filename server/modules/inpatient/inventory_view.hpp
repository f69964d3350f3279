#pragma once
#include <string>

#include "core/json.hpp"

namespace vhms::inpatient {

// The five reads of the board, as rows.
struct InventoryRows {
    Json wards = Json::array();
    Json beds = Json::array();
    Json cabins = Json::array();
    Json bed_types = Json::array();
    Json assignments = Json::array();  // ACTIVE ones, each with its `patient`
};

// {beds, cabins, wards}: each bed with its ward and type (placeholders where none matches),
// its board state and its current assignment; each cabin as stored with its assignment.
Json build_inventory(const InventoryRows& rows, const std::string& session_organization_id);

}  // namespace vhms::inpatient
