/*
 * Writes the board's inventory as JSON text straight from five organisation-scoped queries,
 * without building an intermediate document. Wards, bed types and ACTIVE assignments are first
 * turned into maps from an id to ready-made object text. Beds and cabins are then written in
 * number order, each splicing in its ward, type and assignment by lookup, with placeholder objects
 * where a lookup misses. Assignments are keyed by whichever unit they hold, so one map serves both
 * the bed and the cabin loop.
 */
#include "modules/inpatient/inventory_json.hpp"

#include <unordered_map>

#include "core/db/json_rows.hpp"

namespace vhms::inpatient {
namespace {
using Pieces = std::unordered_map<std::string, std::string>;

// Each row's columns [first, last) as a JSON object, keyed by the text of column `key`.
Pieces objects_by(const db::Result& rows, int key, int first, int last) {
    Pieces pieces;
    for (int r = 0; r < rows.size(); ++r) {
        // operator[] creates an empty entry on the first row of a key, and the object text is
        // appended to it.
        std::string& out = pieces[rows[r].str(key)];
        out += '{';
        db::append_fields_json(out, rows, r, first, last);
        out += '}';
    }
    return pieces;
}

void append_piece(std::string& out, const Pieces& pieces, const std::string& key) {
    const auto it = pieces.find(key);
    // A key with no entry, such as a vacant unit's id, is written as JSON null.
    out += it == pieces.end() ? "null" : it->second;
}

// Columns 0-8 are the bed's fields; 9 and 10 ("name", "daily_rate") its placeholder type.
constexpr const char* kBeds =
    "SELECT id, organization_id, bed_number, coalesce(ward_id::text, 'unassigned') AS ward_id, "
    " coalesce(bed_type_id::text, 'gen') AS bed_type_id, daily_rate, status, is_active, critical_care_unit_id, "
    " coalesce(nullif(bed_type, ''), 'General Bed') AS name, coalesce(daily_rate, 500) AS daily_rate "
    "FROM beds WHERE organization_id = $1 ORDER BY bed_number";

void append_bed(std::string& out, const db::Result& beds, int r, const Pieces& wards, const Pieces& types,
                const Pieces& assignments) {
    out += '{';
    db::append_fields_json(out, beds, r, 0, 9);
    // Columns 3 and 4 already hold the unassigned and gen placeholders for null ids. Neither is a
    // uuid, so a null ward or type misses the maps and falls into the placeholder branch.
    const std::string ward_id = beds[r].str(3), type_id = beds[r].str(4);
    out += R"(,"ward":)";
    if (const auto ward = wards.find(ward_id); ward != wards.end()) {
        out += ward->second;
    } else {
        out += R"({"id":)";
        append_json_string(out, ward_id);
        out += R"(,"name":"General Ward","ward_type":"General Ward","floor_number":"N/A","total_beds":0})";
    }
    out += R"(,"bed_type":)";
    if (const auto type = types.find(type_id); type != types.end()) {
        out += type->second;
    } else {
        // Fallback type: a bed with an empty category, no type and no rate gets
        // {"id":"gen","name":"General Bed","daily_rate":500}, with the last two fields copied from
        // columns 9 and 10.
        out += R"({"id":)";
        append_json_string(out, type_id);
        out += ',';
        db::append_fields_json(out, beds, r, 9, 11);
        out += '}';
    }
    out += R"(,"current_assignment":)";
    append_piece(out, assignments, beds[r].str(0));
    out += '}';
}
}  // namespace

std::string inventory_json(db::Transaction& tx, const std::string& org) {
    const auto wards = tx.exec(
        "SELECT id, organization_id, name, ward_type, floor_number, total_beds FROM wards WHERE organization_id = $1 "
        "ORDER BY name",
        org);
    const auto types = tx.exec("SELECT id, organization_id, name, daily_rate FROM bed_types WHERE organization_id = $1",
                               org);
    // Column 0 is the unit the assignment holds, the rest the assignment with its patient.
    const auto assignments = tx.exec(
        "SELECT coalesce(a.bed_id, a.cabin_id), a.id, a.visit_id, a.patient_id, a.bed_id, a.cabin_id, a.daily_charge, "
        " a.status, a.assigned_by, a.assigned_at, a.notes, json_build_object('id', p.id, 'patient_code', "
        " p.patient_code, 'full_name', p.full_name, 'phone', p.phone, 'gender', p.gender) AS patient "
        "FROM bed_assignments a JOIN patients p ON p.id = a.patient_id "
        "WHERE a.organization_id = $1 AND a.status = 'ACTIVE'",
        org);
    // kBeds orders the beds by number and precomputes the placeholder name and rate in columns 9
    // and 10, so append_bed can copy them without further work.
    const auto beds = tx.exec(kBeds, org);
    const auto cabins = tx.exec(
        "SELECT id, organization_id, cabin_number, cabin_type, floor_number, daily_rate, status, amenities, is_active "
        "FROM cabins WHERE organization_id = $1 ORDER BY cabin_number",
        org);

    const Pieces ward_pieces = objects_by(wards, 0, 0, 6);
    const Pieces type_pieces = objects_by(types, 0, 0, 4);
    // Columns 1 to 11 of each assignment, the patient included, form its object; column 0, the
    // held unit, serves only as the key.
    const Pieces held = objects_by(assignments, 0, 1, 12);
    std::string out;
    // Capacity is estimated at 1200 bytes per unit plus 4096: 300 beds and cabins reserve 364,096
    // bytes, avoiding regrowth while appending.
    out.reserve(static_cast<std::size_t>(beds.size() + cabins.size()) * 1200 + 4096);
    out += R"({"beds":[)";
    for (int r = 0; r < beds.size(); ++r) {
        if (r) out += ',';
        append_bed(out, beds, r, ward_pieces, type_pieces, held);
    }
    out += R"(],"cabins":[)";
    for (int r = 0; r < cabins.size(); ++r) {
        if (r) out += ',';
        out += '{';
        db::append_fields_json(out, cabins, r, 0, 9);
        out += R"(,"current_assignment":)";
        append_piece(out, held, cabins[r].str(0));
        out += '}';
    }
    out += R"(],"wards":[)";
    for (int r = 0; r < wards.size(); ++r) {
        if (r) out += ',';
        // Wards are written in the name order of their query, reusing the text built for the
        // lookups. at cannot miss here because the map was built from these same rows.
        out += ward_pieces.at(wards[r].str(0));
    }
    out += "]}";
    return out;
}

}  // namespace vhms::inpatient
