/*
 * Handles the inventory actions of the occupancy board: reading the whole inventory, changing a
 * bed's or cabin's operational status, and creating beds and cabins. Status changes go through
 * change_status, which trims the id argument and hands the unit to the shared status writer before
 * auditing the stored value. Creation first rejects a number already carried by an active unit of
 * the same kind. It then inserts through write_unit_row, so a concurrent insert that slips past
 * that check gets the same refusal. Each created unit is audited with the fields that were sent.
 */
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/inpatient/inpatient_actions.hpp"
#include "modules/inpatient/inventory_json.hpp"
#include "modules/inpatient/unit_rules.hpp"

namespace vhms::inpatient {
namespace {
constexpr std::size_t kMaxId = 64;

// update_bed_operational_status_atomic (p_bed_id or p_cabin_id, p_new_status, p_user_id).
Json update_bed_operational_status_atomic(ActionContext& ctx, const UnitRef& unit, const std::string& new_status) {
    // The audit and the reply both carry the status that set_operational_status hands back, not
    // new_status as it was sent.
    const std::string stored = set_operational_status(ctx.tx, caller_of(ctx), unit, new_status);
    ctx.audit({"IPD", "UPDATE", table_of(unit.kind).noun, unit.id, nullptr, {{"status", stored}}});
    return {{"success", true}, {"status", stored}};
}

Json change_status(ActionContext& ctx, const Json& a, UnitKind kind, const char* id_name) {
    const auto id = args::trimmed_text(a, id_name, id_name, kMaxId);
    // A missing or blank id is answered as not found: for a bed the token becomes BED_NOT_FOUND,
    // giving the text "Bed not found."
    if (!id) return action_fail(claim_refusal_text(std::string(table_of(kind).token) + "_NOT_FOUND"));
    // An absent status is passed on as an empty string rather than refused here.
    const std::string status = args::trimmed_text(a, "status", "Status", kMaxShortText).value_or("");
    const Json result = update_bed_operational_status_atomic(ctx, {kind, *id}, status);
    return action_ok({{"status", result["status"]}});
}

bool ward_in_organization(ActionContext& ctx, const std::string& id) {
    // The uuid test runs first so that text which is not a uuid never reaches the ::uuid cast,
    // which would raise a database error instead of a refusal. The organisation filter makes
    // another tenant's ward count as not found.
    return args::is_uuid(id) &&
           !ctx.tx.exec("SELECT 1 FROM wards WHERE id = $1::uuid AND organization_id = $2", id, ctx.org_id()).empty();
}

Json rate_json(const std::optional<Money>& rate) { return rate ? Json(rate->to_double()) : Json(nullptr); }
}  // namespace

Json get_bed_inventory(ActionContext& ctx, const Json&) {
    return action_ok(raw_json(inventory_json(ctx.tx, ctx.org_id())));
}

Json update_bed_status(ActionContext& ctx, const Json& a) { return change_status(ctx, a, UnitKind::Bed, "bedId"); }

Json update_cabin_status(ActionContext& ctx, const Json& a) {
    return change_status(ctx, a, UnitKind::Cabin, "cabinId");
}

Json add_bed(ActionContext& ctx, const Json& a) {
    const auto number = args::trimmed_text(a, "bed_number", "Bed number", kMaxUnitNumber);
    const auto ward_id = args::trimmed_text(a, "ward_id", "Ward", kMaxId);
    // An absent rate stays empty, and rate_json reports it as null in the audit and the reply.
    const auto rate = args::amount(a, "daily_rate");
    const std::string type = args::trimmed_text(a, "bed_type", "Bed category", kMaxShortText).value_or("General");
    if (!number) return action_fail("Bed number is required.");
    // A ward is optional; only one that is sent is checked against the organisation.
    if (ward_id && !ward_in_organization(ctx, *ward_id)) return action_fail("Selected ward not found.");
    // When the number is already taken, the insert is skipped and row stays empty. A unique
    // violation caught inside write_unit_row also leaves row empty, so both cases end in the same
    // refusal on the next line.
    const auto row =
        number_in_use(ctx.tx, ctx.org_id(), UnitKind::Bed, *number)
            ? std::nullopt
            : write_unit_row(ctx.tx,
                             "INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate, bed_type, "
                             " status) VALUES ($1, $2::uuid, $3, $4, $5, 'VACANT') RETURNING id",
                             db::Params(ctx.org_id(), ward_id, *number, rate, type));
    if (!row) return action_fail(number_taken_text(true, *number));
    const std::string id = (*row)[0].str(0);
    const Json input = {{"bed_number", *number},
                        {"ward_id", ward_id ? Json(*ward_id) : Json(nullptr)},
                        {"daily_rate", rate_json(rate)},
                        {"bed_type", type}};
    ctx.audit({"IPD", "CREATE", "bed", id, nullptr, input});
    // The reply is assembled from the sent fields plus the values the insert fixed, instead of
    // re-reading the row. Its type object carries the id bt-custom with the bed's own category and
    // rate.
    Json bed = input;
    bed["id"] = id;
    bed["organization_id"] = ctx.org_id();
    bed["status"] = "VACANT";
    bed["is_active"] = true;
    bed["bed_type_id"] = "bt-custom";
    bed["bed_type"] = {{"id", "bt-custom"}, {"name", type}, {"daily_rate", rate_json(rate)}};
    return action_ok({{"bed", std::move(bed)}});
}

Json add_cabin(ActionContext& ctx, const Json& a) {
    const auto number = args::trimmed_text(a, "cabin_number", "Cabin number", kMaxUnitNumber);
    const std::string type = args::trimmed_text(a, "cabin_type", "Cabin type", kMaxShortText).value_or("AC_DELUXE");
    const std::string floor = args::trimmed_text(a, "floor_number", "Floor", kMaxShortText).value_or("5th Floor");
    const auto rate = args::amount(a, "daily_rate");
    const std::string amenities =
        args::trimmed_text(a, "amenities", "Amenities", kMaxLongText).value_or("AC, TV, Attached Bath");
    if (!number) return action_fail("Cabin number is required.");
    // Only the three listed types pass, so the defaulted AC_DELUXE is accepted.
    if (!is_cabin_type(type)) return action_fail("Invalid cabin type: choose AC_DELUXE, VIP_SUITE or NON_AC_STANDARD.");
    const auto row =
        number_in_use(ctx.tx, ctx.org_id(), UnitKind::Cabin, *number)
            ? std::nullopt
            : write_unit_row(ctx.tx,
                             "INSERT INTO cabins (organization_id, cabin_number, cabin_type, floor_number, "
                             " daily_rate, status, amenities) VALUES ($1, $2, $3, $4, $5, 'VACANT', $6) "
                             "RETURNING *",
                             db::Params(ctx.org_id(), *number, type, floor, rate, amenities));
    if (!row) return action_fail(number_taken_text(false, *number));
    // RETURNING * lets the reply and the audited id come straight from the stored row, with the
    // table's defaults included.
    Json cabin = db::row_json(*row, 0);
    ctx.audit({"IPD", "CREATE", "cabin", cabin["id"].get<std::string>(), nullptr,
               {{"cabin_number", *number},
                {"cabin_type", type},
                {"floor_number", floor},
                {"daily_rate", rate_json(rate)},
                {"amenities", amenities}}});
    return action_ok({{"cabin", std::move(cabin)}});
}

}  // namespace vhms::inpatient
