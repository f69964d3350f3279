/*
 * Edits and deletes beds and cabins. An edit locks the unit and any ACTIVE assignment, then runs
 * every refusal before writing. It stores only the fields that were sent and applies a requested
 * status through the shared status writer when the unit is free and in use. Finally it audits the
 * sent fields and replies with the re-read row. A delete removes the row when it can, and
 * otherwise retires it in place, under the same locks and with an audit record.
 */
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/inpatient/inpatient_actions.hpp"
#include "modules/inpatient/unit_rules.hpp"

namespace vhms::inpatient {
namespace {
constexpr std::size_t kMaxId = 64;

// The fields an edit sends; absent or blank ones are left as they are.
struct UnitEdit {
    std::optional<std::string> number, status, ward_id, cabin_type, floor_number, amenities;
    std::optional<Money> daily_rate;
    std::optional<bool> is_active;
};

// Collects only the sent fields for the audit record. The number is keyed by the kind's column
// name, bed_number or cabin_number.
Json sent_fields(const UnitEdit& e, UnitKind kind) {
    Json sent = Json::object();
    if (e.number) sent[table_of(kind).number_column] = *e.number;
    if (e.daily_rate) sent["daily_rate"] = e.daily_rate->to_double();
    if (e.status) sent["status"] = *e.status;
    if (e.ward_id) sent["ward_id"] = *e.ward_id;
    if (e.is_active) sent["is_active"] = *e.is_active;
    if (e.cabin_type) sent["cabin_type"] = *e.cabin_type;
    if (e.floor_number) sent["floor_number"] = *e.floor_number;
    if (e.amenities) sent["amenities"] = *e.amenities;
    return sent;
}

std::string occupied_text(UnitKind kind, const char* verb) {
    return std::string("Cannot ") + verb + " an actively occupied " + table_of(kind).noun +
           ". Please vacate or discharge the patient first.";
}

// What the edit may refuse before anything is written.
std::optional<std::string> edit_refusal(ActionContext& ctx, const UnitEdit& e, const LockedUnit& unit, bool occupied) {
    // OCCUPIED is refused here along with any state outside the three listed.
    if (e.status && *e.status != "VACANT" && *e.status != "CLEANING" && *e.status != "MAINTENANCE")
        return claim_refusal_text("INVALID_UNIT_STATUS");
    if (e.cabin_type && !is_cabin_type(*e.cabin_type))
        return "Invalid cabin type: choose AC_DELUXE, VIP_SUITE or NON_AC_STANDARD.";
    // The uuid test runs before the query, so a malformed id is refused as not found instead of
    // failing the ::uuid cast.
    if (e.ward_id &&
        (!args::is_uuid(*e.ward_id) ||
         ctx.tx.exec("SELECT 1 FROM wards WHERE id = $1::uuid AND organization_id = $2", *e.ward_id, ctx.org_id())
             .empty()))
        return "Selected ward not found.";
    // Retiring an occupied unit is refused; other fields of an occupied unit may still change.
    if (e.is_active == false && occupied) return occupied_text(unit.ref.kind, "retire");
    // A bed brought back out of retirement needs its number free as much as a renamed one.
    const std::string number = e.number.value_or(unit.number);
    // Example: bed 12 was retired and a new active bed 12 was added. Reactivating the old one
    // without a new number checks 12 against active beds other than itself, finds the new one and
    // is refused. A unit that stays retired skips the check.
    if (e.is_active.value_or(unit.is_active) && number_in_use(ctx.tx, ctx.org_id(), unit.ref.kind, number, unit.ref.id))
        return number_taken_text(unit.ref.kind == UnitKind::Bed, number);
    return std::nullopt;
}

// Absent fields keep their stored columns through coalesce. The cabin update takes no ward or
// active flag. An empty result from write_unit_row, which means a number clash, becomes false.
bool store_fields(db::Transaction& tx, const UnitEdit& e, const UnitRef& unit) {
    if (unit.kind == UnitKind::Bed) {
        // A retired bed is held in MAINTENANCE; one brought back starts there too.
        return write_unit_row(
                   tx,
                   "UPDATE beds SET bed_number = coalesce($2, bed_number), daily_rate = coalesce($3, daily_rate), "
                   " ward_id = coalesce($4::uuid, ward_id), is_active = coalesce($5, is_active), "
                   " status = CASE WHEN coalesce($5, is_active) = is_active THEN status ELSE 'MAINTENANCE' END, "
                   " updated_at = now() WHERE id = $1::uuid",
                   db::Params(unit.id, e.number, e.daily_rate, e.ward_id, e.is_active))
            .has_value();
    }
    return write_unit_row(
               tx,
               "UPDATE cabins SET cabin_number = coalesce($2, cabin_number), daily_rate = coalesce($3, daily_rate), "
               " cabin_type = coalesce($4, cabin_type), floor_number = coalesce($5, floor_number), "
               " amenities = coalesce($6, amenities), updated_at = now() WHERE id = $1::uuid",
               db::Params(unit.id, e.number, e.daily_rate, e.cabin_type, e.floor_number, e.amenities))
        .has_value();
}

Json edit_unit(ActionContext& ctx, const UnitRef& ref, const UnitEdit& e) {
    const UnitTable& t = table_of(ref.kind);
    // Locking first means no concurrent transaction can change the row between the checks below
    // and the writes.
    const auto unit = lock_unit(ctx.tx, ctx.org_id(), ref);
    if (!unit) return action_fail(claim_refusal_text(std::string(t.token) + "_NOT_FOUND"));
    // active_assignment locks the assignment row as well, so the occupied flag stays true or false
    // until commit.
    const bool occupied = active_assignment(ctx.tx, ref).has_value();
    if (auto refusal = edit_refusal(ctx, e, *unit, occupied)) return action_fail(*refusal);
    if (!store_fields(ctx.tx, e, ref))
        return action_fail(number_taken_text(ref.kind == UnitKind::Bed, e.number.value_or(unit->number)));
    // The chosen state applies only to a unit in use and holding nobody; an occupied one stays OCCUPIED.
    const bool active_after = e.is_active.value_or(unit->is_active);
    // This runs after store_fields, so for a reactivated bed a requested status replaces the
    // MAINTENANCE that the update just set.
    if (e.status && !occupied && active_after) set_operational_status(ctx.tx, caller_of(ctx), ref, *e.status);
    ctx.audit({"IPD", "UPDATE", t.noun, ref.id, nullptr, sent_fields(e, ref.kind)});
    // The row is re-read so the reply shows the coalesced values and any status the writer set.
    const auto row = ctx.tx.exec(std::string("SELECT * FROM ") + t.table + " WHERE id = $1::uuid", ref.id);
    return action_ok({{t.noun, db::row_json(row, 0)}});
}

UnitEdit common_edit(const Json& a, const char* number_name, const char* number_label) {
    UnitEdit e;
    e.number = args::trimmed_text(a, number_name, number_label, kMaxUnitNumber);
    e.daily_rate = args::amount(a, "daily_rate");
    e.status = args::trimmed_text(a, "status", "Status", kMaxShortText);
    return e;
}

Json delete_unit(ActionContext& ctx, const UnitRef& ref) {
    const UnitTable& t = table_of(ref.kind);
    const auto unit = lock_unit(ctx.tx, ctx.org_id(), ref);
    if (!unit) return action_fail(claim_refusal_text(std::string(t.token) + "_NOT_FOUND"));
    if (active_assignment(ctx.tx, ref)) return action_fail(occupied_text(ref.kind, "delete"));
    bool retired = false;
    // The savepoint confines a failed DELETE, so the transaction stays usable for the retiring
    // UPDATE and the audit.
    ctx.tx.exec("SAVEPOINT unit_delete");
    try {
        ctx.tx.exec(std::string("DELETE FROM ") + t.table + " WHERE id = $1::uuid", ref.id);
        ctx.tx.exec("RELEASE SAVEPOINT unit_delete");
    } catch (const db::DbError& e) {
        // Old assignments or transfers still name the unit: it is kept, out of use for good.
        if (e.sqlstate() != "23503") throw;
        ctx.tx.exec("ROLLBACK TO SAVEPOINT unit_delete");
        ctx.tx.exec(std::string("UPDATE ") + t.table +
                        " SET is_active = false, status = 'MAINTENANCE', updated_at = now() WHERE id = $1::uuid",
                    ref.id);
        retired = true;
    }
    // The before-image is the number read under the lock.
    ctx.audit({"IPD", "DELETE", t.noun, ref.id,
               {{t.number_column, unit->number}},
               {{"deleted_or_deactivated", true}, {"retired", retired}}});
    // The two flags are always opposite: a removal gives deleted true and retired false, and a
    // retirement gives the reverse.
    return action_ok({{"deleted", !retired}, {"retired", retired}});
}

std::string unit_id(const Json& a, const char* name) {
    // A missing id becomes the empty string, which lock_unit rejects as not a uuid, so the action
    // answers not found.
    return args::trimmed_text(a, name, name, kMaxId).value_or("");
}
}  // namespace

Json update_bed(ActionContext& ctx, const Json& a) {
    UnitEdit e = common_edit(a, "bed_number", "Bed number");
    e.ward_id = args::trimmed_text(a, "ward_id", "Ward", kMaxId);
    e.is_active = args::boolean(a, "is_active");
    return edit_unit(ctx, {UnitKind::Bed, unit_id(a, "bedId")}, e);
}

Json update_cabin(ActionContext& ctx, const Json& a) {
    UnitEdit e = common_edit(a, "cabin_number", "Cabin number");
    e.cabin_type = args::trimmed_text(a, "cabin_type", "Cabin type", kMaxShortText);
    e.floor_number = args::trimmed_text(a, "floor_number", "Floor", kMaxShortText);
    e.amenities = args::trimmed_text(a, "amenities", "Amenities", kMaxLongText);
    return edit_unit(ctx, {UnitKind::Cabin, unit_id(a, "cabinId")}, e);
}

Json delete_bed(ActionContext& ctx, const Json& a) { return delete_unit(ctx, {UnitKind::Bed, unit_id(a, "bedId")}); }

Json delete_cabin(ActionContext& ctx, const Json& a) {
    return delete_unit(ctx, {UnitKind::Cabin, unit_id(a, "cabinId")});
}

}  // namespace vhms::inpatient
