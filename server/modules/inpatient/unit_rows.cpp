/*
 * Holds the row-level helpers shared by the unit actions. These cover the fixed table names for
 * each kind, row locks on a unit and on its ACTIVE assignment, the check that active numbers are
 * unique, and writes that turn a unique violation into an empty result.
 */
#include "modules/inpatient/unit_rows.hpp"

#include "core/args.hpp"

namespace vhms::inpatient {
namespace {
constexpr UnitTable kBeds{"beds", "bed_number", "bed_id", "BED", "bed"};
constexpr UnitTable kCabins{"cabins", "cabin_number", "cabin_id", "CABIN", "cabin"};

// The LEFT JOIN keeps beds that have no type. FOR UPDATE OF u locks only the bed row, not the
// shared bed_types row. A bed whose type rate is 900 and own rate is 700 shows 900; with neither
// rate it shows 600.
constexpr const char* kLockBed =
    "SELECT u.bed_number, u.status, u.is_active, coalesce(t.daily_rate, u.daily_rate, 600), u.ward_id "
    "FROM beds u LEFT JOIN bed_types t ON t.id = u.bed_type_id "
    "WHERE u.id = $1::uuid AND u.organization_id = $2 FOR UPDATE OF u";
// The NULL in column 4 gives cabins the same five columns as beds, so lock_unit reads both the
// same way.
constexpr const char* kLockCabin =
    "SELECT cabin_number, status, is_active, coalesce(daily_rate, 600), NULL FROM cabins "
    "WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE";
}  // namespace

const UnitTable& table_of(UnitKind kind) { return kind == UnitKind::Bed ? kBeds : kCabins; }

std::optional<LockedUnit> lock_unit(db::Transaction& tx, std::string_view organization_id, const UnitRef& unit) {
    // Testing the id before the query keeps a malformed id from failing the ::uuid cast, and
    // reports it as missing instead.
    if (!args::is_uuid(unit.id)) return std::nullopt;
    const auto r = tx.exec(unit.kind == UnitKind::Bed ? kLockBed : kLockCabin, unit.id, organization_id);
    if (r.empty()) return std::nullopt;
    LockedUnit locked{
        unit, r[0].str(0), r[0].str(1), r[0].boolean(2), Money::parse(r[0].str(3)).value_or(Money{}), std::nullopt};
    if (!r[0].is_null(4)) locked.ward_id = r[0].str(4);
    return locked;
}

bool number_in_use(db::Transaction& tx, std::string_view organization_id, UnitKind kind, std::string_view number,
                   const std::optional<std::string>& except) {
    const UnitTable& t = table_of(kind);
    // Only active units count, so a retired unit's number may be reused. A null except compares
    // against every unit.
    return !tx.exec(std::string("SELECT 1 FROM ") + t.table + " WHERE organization_id = $1 AND " + t.number_column +
                        " = $2 AND is_active AND ($3::uuid IS NULL OR id <> $3::uuid)",
                    organization_id, number, except)
                .empty();
}

std::optional<db::Result> write_unit_row(db::Transaction& tx, std::string_view sql, const db::Params& params) {
    try {
        return tx.exec(sql, params);
    } catch (const db::DbError& e) {
        // 23505 is a unique violation; any other error propagates.
        if (e.sqlstate() != "23505") throw;
        return std::nullopt;
    }
}

std::optional<ActiveAssignment> active_assignment(db::Transaction& tx, const UnitRef& unit) {
    // The kind picks bed_id or cabin_id as the column to match.
    const auto r = tx.exec(std::string("SELECT id, patient_id, visit_id FROM bed_assignments WHERE ") +
                               table_of(unit.kind).assignment_key + " = $1::uuid AND status = 'ACTIVE' FOR UPDATE",
                           unit.id);
    if (r.empty()) return std::nullopt;
    ActiveAssignment a{r[0].str(0), r[0].str(1), std::nullopt};
    if (!r[0].is_null(2)) a.visit_id = r[0].str(2);
    return a;
}

}  // namespace vhms::inpatient
