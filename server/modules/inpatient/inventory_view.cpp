/*
 * Builds the same {beds, cabins, wards} board as a JSON document from rows already read into
 * InventoryRows. Wards, bed types and assignments are indexed into pointers to their rows, with
 * assignments indexed twice, once by bed_id and once by cabin_id. Each bed is then copied and
 * filled in with its ward, type, board status and assignment, while each cabin gains only its
 * assignment. The indexes point into rows and are used only while the build runs.
 */
#include "modules/inpatient/inventory_view.hpp"

#include <unordered_map>

#include "modules/inpatient/unit_rules.hpp"

namespace vhms::inpatient {
namespace {
using Index = std::unordered_map<std::string, const Json*>;

Index index_by(const Json& rows, const char* key) {
    Index index;
    for (const auto& row : rows) {
        const auto it = row.find(key);
        // Rows whose key is missing or not a string are skipped, so a cabin assignment's null
        // bed_id stays out of the bed index. A later row with the same key replaces an earlier
        // one.
        if (it != row.end() && it->is_string()) index[it->get<std::string>()] = &row;
    }
    return index;
}

const Json* find(const Index& index, const Json& key) {
    if (!key.is_string()) return nullptr;
    const auto it = index.find(key.get<std::string>());
    return it == index.end() ? nullptr : it->second;
}

Json id_or(const Json& id, const char* placeholder) { return id.is_string() ? id : Json(placeholder); }

Json bed_view(Json bed, const Index& wards, const Index& types, const Index& assignments, const std::string& org) {
    const Json ward_id = bed.value("ward_id", Json());
    const Json type_id = bed.value("bed_type_id", Json());
    // A bed with no string organisation id takes the session's.
    if (!bed.value("organization_id", Json()).is_string()) bed["organization_id"] = org;
    bed["ward_id"] = id_or(ward_id, "unassigned");
    bed["bed_type_id"] = id_or(type_id, "gen");
    // The lookups use the ids as read, before the placeholders replaced them, so a null ward_id
    // finds nothing and gets the General Ward placeholder.
    if (const Json* ward = find(wards, ward_id)) {
        bed["ward"] = *ward;
    } else {
        bed["ward"] = {{"id", bed["ward_id"]},
                       {"name", "General Ward"},
                       {"ward_type", "General Ward"},
                       {"floor_number", "N/A"},
                       {"total_beds", 0}};
    }
    if (const Json* type = find(types, type_id)) {
        bed["bed_type"] = *type;
    } else {
        const Json text = bed.value("bed_type", Json());
        const Json rate = bed.value("daily_rate", Json());
        // Example: a bed with bed_type "ICU" and daily_rate 800 but no matching type row gets name
        // ICU at 800. An empty category and a missing rate give General Bed at 500.
        bed["bed_type"] = {{"id", bed["bed_type_id"]},
                           {"name", text.is_string() && !text.get<std::string>().empty() ? text : Json("General Bed")},
                           {"daily_rate", rate.is_number() ? rate : Json(500)}};
    }
    const Json status = bed.value("status", Json());
    bed["status"] = board_status(status.is_string() ? status.get<std::string>() : "");
    // Only an explicit false keeps a bed inactive; a missing or null is_active reads as true.
    bed["is_active"] = bed.value("is_active", Json()) != false;
    if (const Json* assignment = find(assignments, bed["id"])) bed["current_assignment"] = *assignment;
    return bed;
}
}  // namespace

Json build_inventory(const InventoryRows& rows, const std::string& session_organization_id) {
    const Index wards = index_by(rows.wards, "id");
    const Index types = index_by(rows.bed_types, "id");
    const Index by_bed = index_by(rows.assignments, "bed_id");
    const Index by_cabin = index_by(rows.assignments, "cabin_id");
    Json beds = Json::array();
    for (const auto& bed : rows.beds) beds.push_back(bed_view(bed, wards, types, by_bed, session_organization_id));
    Json cabins = Json::array();
    // Each cabin is copied so its assignment can be added without touching rows.
    for (Json cabin : rows.cabins) {
        if (const Json* assignment = find(by_cabin, cabin.value("id", Json())))
            cabin["current_assignment"] = *assignment;
        cabins.push_back(std::move(cabin));
    }
    return {{"beds", std::move(beds)}, {"cabins", std::move(cabins)}, {"wards", rows.wards}};
}

}  // namespace vhms::inpatient
