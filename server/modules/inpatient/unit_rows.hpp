#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"

namespace vhms::inpatient {

enum class UnitKind { Bed, Cabin };

// A bed or a cabin, as the actions name it (`bedId` or `cabinId`).
struct UnitRef {
    UnitKind kind = UnitKind::Bed;
    std::string id;
};

// The fixed names of a kind's table and columns; never taken from input.
struct UnitTable {
    const char* table;           // "beds"
    const char* number_column;   // "bed_number"
    const char* assignment_key;  // bed_assignments."bed_id"
    const char* token;           // "BED", as in "BED_NOT_VACANT"
    const char* noun;            // "bed", the audit records' entity type
};
const UnitTable& table_of(UnitKind kind);

// A unit's row, locked FOR UPDATE until the transaction ends.
struct LockedUnit {
    UnitRef ref;
    std::string number;
    std::string status;
    bool is_active = true;
    Money displayed_rate;  // the type's rate, else the unit's own, else 600
    std::optional<std::string> ward_id;
};

// The organisation's unit, locked; nullopt when there is none (ids of other organisations and
// ids that are not uuids included).
std::optional<LockedUnit> lock_unit(db::Transaction& tx, std::string_view organization_id, const UnitRef& unit);

// Another active unit of the kind already carries the number (`except` aside).
bool number_in_use(db::Transaction& tx, std::string_view organization_id, UnitKind kind, std::string_view number,
                   const std::optional<std::string>& except = std::nullopt);
// A write of a unit's row; nullopt when it broke the unique active number after all (a race the
// check above lost).
std::optional<db::Result> write_unit_row(db::Transaction& tx, std::string_view sql, const db::Params& params);

struct ActiveAssignment {
    std::string id, patient_id;
    std::optional<std::string> visit_id;
};
// The unit's ACTIVE assignment, locked, if it has one.
std::optional<ActiveAssignment> active_assignment(db::Transaction& tx, const UnitRef& unit);

}  // namespace vhms::inpatient
