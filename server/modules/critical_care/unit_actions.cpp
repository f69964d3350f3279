/*
 * Action handlers for critical-care units and their beds: listing active units and vacant beds,
 * creating, updating, deleting or retiring a unit, and adding a bed. Writes share one path.
 * unit_fields parses and checks the request, lock_unit confirms the unit is the caller
 * organisation's and locks its row until the transaction ends, then the change is written and
 * audited with the fields actually sent. Bed numbers are normalised and checked for reuse through
 * the inpatient unit helpers.
 */
#include "core/args.hpp"
#include "core/text.hpp"
#include "core/db/json_rows.hpp"
#include "modules/critical_care/care_actions.hpp"
#include "modules/critical_care/care_rules.hpp"
#include "modules/inpatient/unit_rows.hpp"
#include "modules/inpatient/unit_rules.hpp"

namespace vhms::critical_care {
namespace {
// This list serves get_units and the RETURNING clauses of create and update, so all three answer
// with the same unit shape.
constexpr const char* kUnitColumns =
    "id, organization_id, unit_name, unit_type, floor, total_beds, daily_charge, is_active, created_at";

// A field is unset when the request omits it. Update then keeps the stored value through coalesce.
struct UnitFields {
    std::optional<std::string> unit_name, unit_type, floor;
    std::optional<std::int64_t> total_beds;
    std::optional<Money> daily_charge;
};

UnitFields unit_fields(const Json& a) {
    UnitFields f;
    f.unit_name = args::trimmed_text(a, "unit_name", "Unit name", kMaxShortText);
    f.unit_type = args::trimmed_text(a, "unit_type", "Unit type", kMaxShortText);
    f.floor = args::trimmed_text(a, "floor", "Floor", kMaxShortText);
    f.total_beds = args::integer(a, "total_beds");
    f.daily_charge = args::amount(a, "daily_charge");
    // The type is checked as sent after trimming, so "icu" is refused here, while get_vacant_beds
    // upper-cases before checking.
    if (f.unit_type && !is_unit_type(*f.unit_type))
        throw ActionError("Invalid unit type: choose ICU, ICCU, CCU, SICU, MICU or PICU.");
    if (f.total_beds && (*f.total_beds < 0 || *f.total_beds > 500))
        throw ActionError("Total beds must be between 0 and 500.");
    return f;
}

Json sent_fields(const UnitFields& f) {
    Json sent = Json::object();
    if (f.unit_name) sent["unit_name"] = *f.unit_name;
    if (f.unit_type) sent["unit_type"] = *f.unit_type;
    if (f.floor) sent["floor"] = *f.floor;
    if (f.total_beds) sent["total_beds"] = *f.total_beds;
    // The audit holds the charge as a double, not as Money.
    if (f.daily_charge) sent["daily_charge"] = f.daily_charge->to_double();
    return sent;
}

std::optional<std::string> unit_id_arg(const Json& a) { return args::trimmed_text(a, "unitId", "unitId", 64); }

// The organisation's unit, locked; nullopt for any other id.
bool lock_unit(ActionContext& ctx, const std::optional<std::string>& id) {
    // A missing or non-UUID id returns false before any query runs, so a malformed id never
    // reaches the ::uuid cast. FOR UPDATE makes concurrent edits, deletes or bed additions on the
    // same unit wait for this transaction.
    return id && args::is_uuid(*id) &&
           !ctx.tx
                .exec("SELECT 1 FROM critical_care_units WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
                      *id, ctx.org_id())
                .empty();
}
constexpr const char* kUnitNotFound = "Critical care unit not found.";
}  // namespace

Json get_units(ActionContext& ctx, const Json&) {
    return action_ok(db::rows_answer_json(ctx.tx.exec(std::string("SELECT ") + kUnitColumns +
                                                   " FROM critical_care_units WHERE organization_id = $1 AND is_active "
                                                   "ORDER BY unit_type, unit_name",
                                               ctx.org_id())));
}

Json get_vacant_beds(ActionContext& ctx, const Json& a) {
    // With no unit_type the string is empty and every vacant bed is listed. "ccu" becomes "CCU",
    // and SQL left() takes length+1 leading characters, so it matches "CCU-01" but not "ICCU-01".
    const std::string type = text::ascii_upper(args::trimmed_text(a, "unit_type", "Unit type", 16).value_or(""));
    if (!type.empty() && !is_unit_type(type))
        return action_fail("Invalid unit type: choose ICU, ICCU, CCU, SICU, MICU or PICU.");
    return action_ok(db::rows_answer_json(ctx.tx.exec(
        "SELECT b.id, b.bed_number, b.status, w.name AS ward_name, b.critical_care_unit_id, b.daily_rate "
        "FROM beds b LEFT JOIN wards w ON w.id = b.ward_id "
        "WHERE b.organization_id = $1 AND b.is_active AND b.status = 'VACANT' "
        " AND ($2 = '' OR left(upper(b.bed_number), length($2) + 1) = $2 || '-') ORDER BY b.bed_number",
        ctx.org_id(), type)));
}

Json create_unit(ActionContext& ctx, const Json& a) {
    // unit_fields runs before the name and type checks, so an invalid type or bed count is refused
    // first.
    const UnitFields f = unit_fields(a);
    if (!f.unit_name) return action_fail("ইউনিটের নাম লিখুন");
    if (!f.unit_type) return action_fail("Choose the unit type: ICU, ICCU, CCU, SICU, MICU or PICU.");
    // Omitted fields default to '3rd Floor', 1 bed and a charge of 8000. The audit records only
    // what was sent, not these defaults.
    const Json unit = db::row_json(
        ctx.tx.exec(std::string("INSERT INTO critical_care_units (organization_id, unit_name, unit_type, floor, "
                                "total_beds, daily_charge) VALUES ($1, $2, $3, coalesce($4, '3rd Floor'), "
                                "coalesce($5::int, 1), coalesce($6::numeric, 8000)) RETURNING ") +
                        kUnitColumns,
                    ctx.org_id(), f.unit_name, f.unit_type, f.floor, f.total_beds, f.daily_charge),
        0);
    ctx.audit({"IPD", "CREATE", "critical_care_unit", unit["id"].get<std::string>(), nullptr, sent_fields(f)});
    return action_ok(unit);
}

Json update_unit(ActionContext& ctx, const Json& a) {
    const auto id = unit_id_arg(a);
    const UnitFields f = unit_fields(a);
    // Field validation runs before the lock, so a bad field is reported ahead of an unknown unit.
    if (!lock_unit(ctx, id)) return action_fail(kUnitNotFound);
    // Because of coalesce, sending null cannot clear a column; it leaves the column as it was.
    const Json unit = db::row_json(
        ctx.tx.exec(std::string("UPDATE critical_care_units SET unit_name = coalesce($2, unit_name), "
                                "unit_type = coalesce($3, unit_type), floor = coalesce($4, floor), "
                                "total_beds = coalesce($5::int, total_beds), "
                                "daily_charge = coalesce($6::numeric, daily_charge), updated_at = now() "
                                "WHERE id = $1::uuid RETURNING ") +
                        kUnitColumns,
                    *id, f.unit_name, f.unit_type, f.floor, f.total_beds, f.daily_charge),
        0);
    ctx.audit({"IPD", "UPDATE", "critical_care_unit", *id, nullptr, sent_fields(f)});
    return action_ok(unit);
}

// A unit that beds or admissions still name is retired instead, so their history keeps it.
Json delete_unit(ActionContext& ctx, const Json& a) {
    const auto id = unit_id_arg(a);
    if (!lock_unit(ctx, id)) return action_fail(kUnitNotFound);
    // Only status 'admitted' blocks the delete. Units with past admissions fall through to
    // retirement below.
    if (!ctx.tx
             .exec("SELECT 1 FROM critical_care_admissions WHERE unit_id = $1::uuid AND status = 'admitted' LIMIT 1",
                   *id)
             .empty())
        return action_fail(
            "Cannot delete unit while patients are actively admitted. Transfer or discharge patients first.");
    // Any bed, or any admission in any status, keeps the unit. LIMIT applies to the whole UNION
    // ALL, so the first hit ends the search.
    const bool named = !ctx.tx
                            .exec("SELECT 1 FROM beds WHERE critical_care_unit_id = $1::uuid UNION ALL "
                                  "SELECT 1 FROM critical_care_admissions WHERE unit_id = $1::uuid LIMIT 1",
                                  *id)
                            .empty();
    if (named)
        ctx.tx.exec("UPDATE critical_care_units SET is_active = false, updated_at = now() WHERE id = $1::uuid", *id);
    else
        ctx.tx.exec("DELETE FROM critical_care_units WHERE id = $1::uuid", *id);
    // The audit records the same entry for a delete and a retirement; only the answer tells them
    // apart.
    ctx.audit({"IPD", "DELETE", "critical_care_unit", *id, nullptr, {{"deleted_or_deactivated", true}}});
    return action_ok({{"deleted", !named}, {"retired", named}});
}

Json add_unit_bed(ActionContext& ctx, const Json& a) {
    const auto id = unit_id_arg(a);
    const std::string number =
        normalized_bed_number(args::trimmed_text(a, "bed_number", "Bed number", inpatient::kMaxUnitNumber).value_or(""));
    const auto rate = args::amount(a, "daily_rate");
    if (!lock_unit(ctx, id)) return action_fail(kUnitNotFound);
    const auto unit = ctx.tx.exec("SELECT unit_type, is_active FROM critical_care_units WHERE id = $1::uuid", *id);
    // lock_unit found this row, so unit holds exactly one row and unit[0] exists. A retired unit
    // stays lockable but takes no new beds.
    if (!unit[0].boolean(1)) return action_fail("This unit has been retired: beds can no longer be added to it.");
    const std::string prefix = unit[0].str(0) + "-";
    // For a CCU the prefix is "CCU-". "CCU-07" passes, while "CCU-" with nothing after it and
    // "ICU-07" fail. The number is already upper-cased, so a typed "ccu-07" passes too.
    if (number.size() <= prefix.size() || number.compare(0, prefix.size(), prefix) != 0)
        return action_fail("Bed number must begin with " + prefix + " (e.g. " + prefix + "07).");
    // The number is checked across the organisation's beds before inserting. An empty result from
    // write_unit_row gets the same refusal below.
    if (inpatient::number_in_use(ctx.tx, ctx.org_id(), inpatient::UnitKind::Bed, number))
        return action_fail(inpatient::number_taken_text(true, number));
    // The bed type is the unit's type, and the rate defaults to 8000 when none is sent.
    const auto row = inpatient::write_unit_row(
        ctx.tx,
        "INSERT INTO beds (organization_id, bed_number, bed_type, daily_rate, critical_care_unit_id) "
        "VALUES ($1, $2, $3, coalesce($4::numeric, 8000), $5::uuid) "
        "RETURNING id, bed_number, status, daily_rate, critical_care_unit_id",
        db::Params(ctx.org_id(), number, unit[0].str(0), rate, *id));
    if (!row) return action_fail(inpatient::number_taken_text(true, number));
    const Json bed = db::row_json(*row, 0);
    ctx.audit({"IPD", "CREATE", "bed", bed["id"].get<std::string>(), nullptr,
               {{"bed_number", number}, {"critical_care_unit_id", *id}, {"daily_rate", bed["daily_rate"]}}});
    return action_ok(bed);
}

}  // namespace vhms::critical_care
