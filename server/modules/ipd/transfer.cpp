/*
 * Moves an active inpatient visit to a vacant bed inside the caller's transaction and records the
 * move. transfer_patient first answers a retried submission by its request id under a submission
 * lock, then locks the visit, checks the destination with require_vacant_destination and finds the
 * visit's current unit with active_unit_of, comparing it with the bed the console showed. The
 * move, or a first claim for a visit holding no unit, goes through the bed-claim module. The ward
 * it reports feeds the patient_transfers row and the audit entry. Source carries the current unit
 * and its ward between these steps, and bed_of narrows it to a bed id.
 */
#include "modules/ipd/transfer.hpp"

#include "core/args.hpp"
#include "core/db/submission_lock.hpp"
#include "modules/inpatient/bed_claims.hpp"
#include "modules/patients/encounters.hpp"

namespace vhms::ipd {
namespace {
using inpatient::UnitKind;
using inpatient::UnitRef;

// The friendly refusal; the bed-claim module still decides under the bed's lock.
void require_vacant_destination(ActionContext& ctx, const std::string& bed_id) {
    // A malformed id skips the query and leaves an empty result, so it gets the same "not found"
    // refusal as an unknown bed instead of failing on the uuid cast.
    const auto r = args::is_uuid(bed_id)
                       ? ctx.tx.exec("SELECT bed_number, status, is_active, EXISTS (SELECT 1 FROM bed_assignments a "
                                     " WHERE a.bed_id = b.id AND a.status = 'ACTIVE') "
                                     "FROM beds b WHERE id = $1::uuid AND organization_id = $2",
                                     bed_id, ctx.org_id())
                       : db::Result{};
    if (r.empty()) throw ActionError("Destination bed not found.");
    const std::string number = r[0].str(0), status = r[0].str(1);
    // Occupied either by status or by any ACTIVE assignment on the bed (column 3), so a bed still
    // marked VACANT but holding a patient is refused here too.
    if (status == "OCCUPIED" || r[0].boolean(3))
        throw ActionError("Destination bed " + number + " is already occupied.");
    // Any other status, such as CLEANING, or an inactive bed (column 2 false) is refused, with the
    // status shown in the text.
    if (status != "VACANT" || !r[0].boolean(2))
        throw ActionError("Destination bed " + number + " is not ready for a patient (" + status +
                          "): choose a vacant bed.");
}

// unit is empty when the visit has no ACTIVE assignment; ward_id is also empty for a cabin, since
// the ward comes only through the LEFT JOIN on beds.
struct Source {
    std::optional<UnitRef> unit;
    std::optional<std::string> ward_id;
};

// Takes the newest ACTIVE assignment; a non-null bed_id makes it a bed, otherwise column 1 is read
// as the cabin id.
Source active_unit_of(ActionContext& ctx, const std::string& visit_id) {
    const auto r = ctx.tx.exec(
        "SELECT a.bed_id, a.cabin_id, b.ward_id FROM bed_assignments a LEFT JOIN beds b ON b.id = a.bed_id "
        "WHERE a.visit_id = $1::uuid AND a.organization_id = $2 AND a.status = 'ACTIVE' "
        "ORDER BY a.assigned_at DESC LIMIT 1",
        visit_id, ctx.org_id());
    if (r.empty()) return {};
    const bool bed = !r[0].is_null(0);
    return {UnitRef{bed ? UnitKind::Bed : UnitKind::Cabin, r[0].str(bed ? 0 : 1)},
            r[0].is_null(2) ? std::nullopt : std::optional(r[0].str(2))};
}

// Gives an id only for a bed; a cabin or no unit gives nullopt, which is then stored as a null
// from_bed_id.
std::optional<std::string> bed_of(const Source& s) {
    return s.unit && s.unit->kind == UnitKind::Bed ? std::optional(s.unit->id) : std::nullopt;
}
}  // namespace

std::string transfer_patient(ActionContext& ctx, const TransferInput& in) {
    // Locks before looking: a second copy of the same request waits on the lock until the first
    // commits, then finds its row and returns that transfer id without moving anything.
    if (in.request_id) {
        db::lock_submission(ctx.tx, "ipd-transfer", ctx.org_id(), *in.request_id);
        const auto earlier =
            ctx.tx.exec("SELECT id FROM patient_transfers WHERE organization_id = $1 AND request_id = $2::uuid",
                        ctx.org_id(), *in.request_id);
        if (!earlier.empty()) return earlier[0].str(0);
    }
    const auto visit = patients::lock_active_ipd_visit(ctx, in.visit_id, in.patient_id);
    if (!visit) throw ActionError("Active visit not found in your organization.");
    require_vacant_destination(ctx, in.to_bed_id);
    const Source from = active_unit_of(ctx, visit->id);
    // An optional comparison: if the patient is in a cabin or holds nothing, bed_of is nullopt and
    // any fromBedId differs, so the transfer is refused.
    if (in.from_bed_id && bed_of(from) != in.from_bed_id)
        throw ActionError("The patient is no longer in the bed shown: reload the console and try again.");

    const inpatient::Caller caller{ctx.org_id(), ctx.user_id()};
    const UnitRef to{UnitKind::Bed, in.to_bed_id};
    // A visit with a unit is moved from it; one with none gets a first claim on the destination.
    // Either way `opened` gives the destination's ward for the row below.
    const auto opened = from.unit ? inpatient::move(ctx.tx, caller, {*from.unit, to, std::nullopt, std::nullopt}).opened
                                  : inpatient::claim(ctx.tx, caller,
                                                     {to, visit->patient_id, visit->id, std::nullopt, std::nullopt,
                                                      std::nullopt});
    // from_cabin_id is filled only when the source was a cabin; an empty user id becomes a null
    // authorized_by through nullif.
    const std::string transfer_id =
        ctx.tx
            .exec(
                "INSERT INTO patient_transfers (organization_id, visit_id, patient_id, from_ward_id, to_ward_id, "
                " from_bed_id, to_bed_id, from_cabin_id, reason, authorized_by, request_id) "
                "VALUES ($1, $2::uuid, $3::uuid, $4::uuid, $5::uuid, $6::uuid, $7::uuid, $8::uuid, $9, "
                " nullif($10, '')::uuid, $11::uuid) RETURNING id",
                ctx.org_id(), visit->id, visit->patient_id, from.ward_id, opened.ward_id, bed_of(from), in.to_bed_id,
                from.unit && from.unit->kind == UnitKind::Cabin ? std::optional(from.unit->id) : std::nullopt,
                in.reason, ctx.user_id(), in.request_id)[0]
            .str(0);
    // from_bed_id is logged as JSON null when the patient came from a cabin or from no unit.
    ctx.audit({"IPD", "UPDATE", "patient_transfer", transfer_id, nullptr,
               {{"from_bed_id", bed_of(from) ? Json(*bed_of(from)) : Json(nullptr)},
                {"to_bed_id", in.to_bed_id},
                {"reason", in.reason}}});
    return transfer_id;
}

}  // namespace vhms::ipd
