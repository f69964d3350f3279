/*
 * Records bed and cabin stays: it opens an assignment when a patient takes a unit, closes it when
 * they leave, moves a patient between two units, and sets a unit's housekeeping state. Each public
 * entry point first locks the unit through lock_existing and only then runs its checks, so no
 * other locked path can change the unit between a check and the write that follows it. The helpers
 * run in a fixed order: lock, validate, write the assignment row, then store the unit's status. A
 * refusal throws ClaimRefused with a short token before any row is written.
 */
#include "modules/inpatient/bed_claims.hpp"

#include "core/args.hpp"
#include "core/text.hpp"

namespace vhms::inpatient {
namespace {
[[noreturn]] void refuse(std::string token) { throw ClaimRefused(std::move(token)); }
[[noreturn]] void refuse(const UnitRef& unit, const char* what) {
    // The token is the unit table's token followed by the suffix, so a missing bed gives
    // BED_NOT_FOUND and a missing cabin gives CABIN_NOT_FOUND.
    refuse(std::string(table_of(unit.kind).token) + what);
}

LockedUnit lock_existing(db::Transaction& tx, const Caller& caller, const UnitRef& unit) {
    // The lookup is limited to the caller's organisation, so another organisation's unit id reads
    // as not found rather than as a different refusal.
    auto locked = lock_unit(tx, caller.organization_id, unit);
    if (!locked) refuse(unit, "_NOT_FOUND");
    return std::move(*locked);
}

void require_vacant(db::Transaction& tx, const LockedUnit& unit) {
    // A retired unit, a unit in any state other than VACANT, and a VACANT unit that still has an
    // ACTIVE assignment all give the same _NOT_VACANT token.
    if (!unit.is_active || unit.status != "VACANT" || active_assignment(tx, unit.ref)) refuse(unit.ref, "_NOT_VACANT");
}

void require_patient_and_visit(db::Transaction& tx, const Caller& caller, const ClaimRequest& r) {
    // The is_uuid test runs before the ::uuid cast, so a malformed id becomes PATIENT_NOT_FOUND
    // instead of a database cast error.
    if (!args::is_uuid(r.patient_id) ||
        tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted", r.patient_id,
                caller.organization_id)
            .empty())
        refuse("PATIENT_NOT_FOUND");
    // The visit is optional; when it is given, it must belong to the same patient as well as to
    // the organisation.
    if (r.visit_id && (!args::is_uuid(*r.visit_id) ||
                       tx.exec("SELECT 1 FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 "
                               "AND patient_id = $3::uuid",
                               *r.visit_id, caller.organization_id, r.patient_id)
                           .empty()))
        refuse("VISIT_NOT_FOUND");
    // This catches a patient who already has an ACTIVE assignment in some other unit, which the
    // unit lock taken by the caller does not cover.
    if (!tx.exec("SELECT 1 FROM bed_assignments WHERE patient_id = $1::uuid AND status = 'ACTIVE'", r.patient_id)
             .empty())
        refuse("PATIENT_ALREADY_ASSIGNED");
}

void store_status(db::Transaction& tx, const UnitRef& unit, std::string_view status) {
    // Only the table name is spliced into the SQL, and it comes from table_of. The status and the
    // id are bound as parameters.
    tx.exec(
        std::string("UPDATE ") + table_of(unit.kind).table + " SET status = $2, updated_at = now() WHERE id = $1::uuid",
        unit.id, status);
}

// The checks above hold the unit's lock, so these indexes only speak when some other path
// wrote an assignment without it; the answer is the same refusal.
[[noreturn]] void refuse_violation(const db::DbError& e, const UnitRef& unit) {
    const std::string_view message = e.what();
    // The three index names are looked for in the error text. Any other unique violation is
    // rethrown unchanged.
    if (message.find("bed_assignments_active_patient_key") != std::string_view::npos)
        refuse("PATIENT_ALREADY_ASSIGNED");
    if (message.find("bed_assignments_active_bed_key") != std::string_view::npos ||
        message.find("bed_assignments_active_cabin_key") != std::string_view::npos)
        refuse(unit, "_NOT_VACANT");
    throw e;
}

Claim open_assignment(db::Transaction& tx, const Caller& caller, const LockedUnit& unit, const ClaimRequest& r) {
    // Any requested charge that is not above zero falls back to the unit's displayed rate. For
    // example, 0 or -5 stores displayed_rate, while 1500 stores 1500.
    const Money charge = r.daily_charge && *r.daily_charge > Money{} ? *r.daily_charge : unit.displayed_rate;
    // Exactly one of bed_id and cabin_id is filled; the other is bound as NULL.
    const bool bed = unit.ref.kind == UnitKind::Bed;
    db::Result row;
    try {
        row = tx.exec(
            "INSERT INTO bed_assignments (organization_id, visit_id, patient_id, bed_id, cabin_id, daily_charge, "
            " status, assigned_by, notes, request_id) "
            "VALUES ($1, $2::uuid, $3::uuid, $4::uuid, $5::uuid, $6, 'ACTIVE', nullif($7, '')::uuid, $8, $9::uuid) "
            "RETURNING id",
            caller.organization_id, r.visit_id, r.patient_id, bed ? std::optional(unit.ref.id) : std::nullopt,
            bed ? std::nullopt : std::optional(unit.ref.id), charge, caller.user_id, r.notes, r.request_id);
    } catch (const db::DbError& e) {
        // Only a unique violation (SQLSTATE 23505) is turned into a refusal; every other database
        // error propagates.
        if (e.sqlstate() != "23505") throw;
        refuse_violation(e, unit.ref);
    }
    // The unit is marked OCCUPIED only after the insert succeeds, so a refused insert leaves the
    // unit's status as it was.
    store_status(tx, unit.ref, "OCCUPIED");
    return {row[0].str(0), charge, unit.number, unit.ward_id};
}

ActiveAssignment require_assignment(db::Transaction& tx, const LockedUnit& unit,
                                    const std::optional<std::string>& expected) {
    auto active = active_assignment(tx, unit.ref);
    if (!active) refuse("NO_ACTIVE_ASSIGNMENT");
    // When the caller names an assignment, it must be this unit's ACTIVE one. This stops a stale
    // screen from closing a newer stay.
    if (expected && *expected != active->id) refuse("ASSIGNMENT_MISMATCH");
    return std::move(*active);
}

Release close_assignment(db::Transaction& tx, const Caller& caller, const LockedUnit& unit,
                         const ActiveAssignment& active, const ReleaseRequest& r) {
    const bool transferred = r.closing == Closing::Transferred;
    // The coalesce keeps the existing notes when none are given. An empty user id is stored as
    // NULL in vacated_by.
    tx.exec(
        "UPDATE bed_assignments SET status = $2, vacated_at = now(), discharged_at = CASE WHEN $3 THEN now() END, "
        " vacated_by = nullif($4, '')::uuid, notes = coalesce($5, notes) WHERE id = $1::uuid",
        active.id, transferred ? "TRANSFERRED" : "VACATED", transferred, caller.user_id, r.notes);
    // Only an explicit UnitAfter::Vacant frees the unit at once; otherwise it goes to CLEANING.
    store_status(tx, unit.ref, r.unit_after == UnitAfter::Vacant ? "VACANT" : "CLEANING");
    return {active.id, active.patient_id, active.visit_id, unit.number, unit.ward_id};
}
}  // namespace

Claim claim(db::Transaction& tx, const Caller& caller, const ClaimRequest& request) {
    // Locking comes before validation, so a bad patient sent to an occupied unit reports
    // _NOT_VACANT, not PATIENT_NOT_FOUND.
    const LockedUnit unit = lock_existing(tx, caller, request.unit);
    require_vacant(tx, unit);
    require_patient_and_visit(tx, caller, request);
    return open_assignment(tx, caller, unit, request);
}

Release release(db::Transaction& tx, const Caller& caller, const ReleaseRequest& request) {
    const LockedUnit unit = lock_existing(tx, caller, request.unit);
    const ActiveAssignment active = require_assignment(tx, unit, request.assignment_id);
    return close_assignment(tx, caller, unit, active, request);
}

Move move(db::Transaction& tx, const Caller& caller, const MoveRequest& request) {
    // Ids are upper-cased only for the comparison and the lock order; the original ids are still
    // what gets locked and written.
    const std::string from_id = text::ascii_upper(request.from.id), to_id = text::ascii_upper(request.to.id);
    // A bed and a cabin that share an id are not the same unit, so only a match on both kind and
    // id is refused.
    if (request.from.kind == request.to.kind && from_id == to_id) refuse("SAME_UNIT");
    // Locking the lower id first keeps two opposite moves from each holding one lock while waiting
    // for the other. For example, moving from "B" to "A" locks A first.
    const bool from_first = from_id < to_id;
    const LockedUnit first = lock_existing(tx, caller, from_first ? request.from : request.to);
    const LockedUnit second = lock_existing(tx, caller, from_first ? request.to : request.from);
    const LockedUnit& from = from_first ? first : second;
    const LockedUnit& to = from_first ? second : first;

    const ActiveAssignment active = require_assignment(tx, from, std::nullopt);
    require_vacant(tx, to);
    const ReleaseRequest closing{from.ref, active.id, Closing::Transferred, UnitAfter::Cleaning, std::nullopt};
    // The source assignment is closed before the new one is opened. If it stayed ACTIVE, the
    // active-patient index would make the insert fail as PATIENT_ALREADY_ASSIGNED.
    Release closed = close_assignment(tx, caller, from, active, closing);
    // The new assignment keeps the patient and visit of the closed one. It has no notes, and its
    // charge is the request's charge, so an unset charge takes the destination's displayed rate.
    const ClaimRequest opening{to.ref,       active.patient_id, active.visit_id, request.daily_charge,
                               std::nullopt, request.request_id};
    return {std::move(closed), open_assignment(tx, caller, to, opening)};
}

std::string set_operational_status(db::Transaction& tx, const Caller& caller, const UnitRef& ref,
                                   std::string_view status) {
    // The status is checked before any lock is taken, so an unknown state is refused without
    // touching the unit.
    if (status != "VACANT" && status != "CLEANING" && status != "MAINTENANCE") refuse("INVALID_UNIT_STATUS");
    const LockedUnit unit = lock_existing(tx, caller, ref);
    if (!unit.is_active) refuse("UNIT_RETIRED");
    std::string stored(status);
    // With a patient in the unit, MAINTENANCE is refused, VACANT is stored as OCCUPIED, and
    // CLEANING is stored as asked.
    if (active_assignment(tx, ref)) {
        if (status == "MAINTENANCE") refuse("UNIT_OCCUPIED");
        if (status == "VACANT") stored = "OCCUPIED";
    }
    store_status(tx, ref, stored);
    return stored;
}

}  // namespace vhms::inpatient
