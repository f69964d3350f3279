/*
 * Carries out the bed board's admission, vacate and transfer inside the action's one transaction,
 * pairing each with its audit records. Admission and transfer first look for an earlier result
 * under the same request id, holding an advisory lock so that two copies of one submission run one
 * after the other. They then check the doctor and the visit, and hand the unit work to claim,
 * release or move. After that come the records that depend on the result: referral attribution,
 * the final diagnosis, or the patient_transfers row.
 */
#include "modules/inpatient/board_procedures.hpp"

#include "core/args.hpp"
#include "modules/inpatient/inpatient_actions.hpp"
#include "modules/patients/diagnoses.hpp"
#include "modules/patients/encounters.hpp"
#include "modules/referrals/attributions.hpp"

namespace vhms::inpatient {
namespace {
// An absent id becomes JSON null, so every audit entry carries the same keys whether the unit is a
// bed or a cabin.
Json id_json(const std::optional<std::string>& id) { return id ? Json(*id) : Json(nullptr); }

std::optional<std::string> unit_id(const UnitRef& unit, UnitKind kind) {
    // This returns the unit's id only when the unit is of the asked kind. That lets one UnitRef
    // fill separate bed and cabin columns.
    return unit.kind == kind ? std::optional(unit.id) : std::nullopt;
}

void require_active_doctor(ActionContext& ctx, const std::optional<std::string>& doctor_id) {
    // An absent doctor passes. A given one must be a well-formed uuid for an active doctor of the
    // organisation.
    if (doctor_id && (!args::is_uuid(*doctor_id) ||
                      ctx.tx
                          .exec("SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                                *doctor_id, ctx.org_id())
                          .empty()))
        throw ActionError("Selected doctor is inactive or unavailable.");
}

// Two copies of one submission wait here for each other; the second then finds the first.
std::optional<std::string> earlier_assignment(ActionContext& ctx, const std::optional<std::string>& request_id) {
    // Without a request id there is no duplicate detection at all.
    if (!request_id) return std::nullopt;
    // The transaction-scoped lock is keyed on the organisation and the request id, and is held
    // until commit. A second copy therefore waits here and, once the first commits, finds its
    // assignment below.
    ctx.tx.exec("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))",
                "bed-board:" + ctx.org_id() + ":" + *request_id);
    const auto r = ctx.tx.exec("SELECT id FROM bed_assignments WHERE organization_id = $1 AND request_id = $2::uuid",
                               ctx.org_id(), *request_id);
    if (r.empty()) return std::nullopt;
    return r[0].str(0);
}

std::string admission_visit(ActionContext& ctx, const AdmissionInput& in) {
    // An explicit visit must be the patient's and ACTIVE; a closed visit is refused as
    // VISIT_NOT_FOUND.
    if (in.visit_id) {
        if (!args::is_uuid(*in.visit_id) ||
            ctx.tx
                .exec("SELECT 1 FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 "
                      "AND patient_id = $3::uuid AND status = 'ACTIVE'",
                      *in.visit_id, ctx.org_id(), in.patient_id)
                .empty())
            throw ClaimRefused("VISIT_NOT_FOUND");
        return *in.visit_id;
    }
    // Without an explicit visit, the newest ACTIVE IPD visit that holds no ACTIVE assignment is
    // reused. This keeps one stay per visit.
    const auto open = ctx.tx.exec(
        "SELECT v.id FROM patient_visits v WHERE v.patient_id = $1::uuid AND v.organization_id = $2 "
        " AND v.visit_type = 'IPD' AND v.status = 'ACTIVE' "
        " AND NOT EXISTS (SELECT 1 FROM bed_assignments a WHERE a.visit_id = v.id AND a.status = 'ACTIVE') "
        "ORDER BY v.admitted_at DESC LIMIT 1",
        in.patient_id, ctx.org_id());
    if (!open.empty()) return open[0].str(0);
    // Only when no such visit exists is a new IPD visit opened, from the doctor, complaint and
    // type on the input. It is audited together with the unit it is for.
    const auto visit = patients::open_ipd_visit(
        ctx, {in.patient_id, in.doctor_id, in.chief_complaint, in.admission_type, in.doctor_name});
    ctx.audit({"IPD", "CREATE", "admission", visit.id, nullptr,
               {{"visit_number", visit.visit_number},
                {"bed_id", id_json(unit_id(in.unit, UnitKind::Bed))},
                {"cabin_id", id_json(unit_id(in.unit, UnitKind::Cabin))}}});
    return visit.id;
}
}  // namespace

Admission admit_patient_to_bed_atomic(ActionContext& ctx, const AdmissionInput& in) {
    if (auto earlier = earlier_assignment(ctx, in.request_id)) {
        // The stored patient is compared with the one sent. The same request id with a different
        // patient is rejected rather than answered with the other patient's admission.
        const auto r = ctx.tx.exec("SELECT visit_id, patient_id FROM bed_assignments WHERE id = $1::uuid", *earlier);
        if (r[0].str(1) != in.patient_id) throw ActionError("This request was already used for another admission.");
        return {*earlier, r[0].str(0)};
    }
    // The patient is checked before the doctor and the visit, so an unknown patient is reported
    // first.
    if (!args::is_uuid(in.patient_id) ||
        ctx.tx
            .exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted",
                  in.patient_id, ctx.org_id())
            .empty())
        throw ClaimRefused("PATIENT_NOT_FOUND");
    require_active_doctor(ctx, in.doctor_id);
    const std::string visit_id = admission_visit(ctx, in);
    // The referral is attributed to the visit just chosen or opened, before the unit is claimed.
    if (in.referral_agent_id)
        referrals::attribute_referral(ctx.tx, ctx.org_id(),
                                      {.patient_id = in.patient_id,
                                       .visit_id = visit_id,
                                       .agent_id = *in.referral_agent_id,
                                       .assigned_by = std::string(ctx.user_id()),
                                       .notes = "Attributed during bed admission"});
    const Claim claimed =
        claim(ctx.tx, caller_of(ctx), {in.unit, in.patient_id, visit_id, in.daily_charge, std::nullopt, in.request_id});
    ctx.audit({"IPD", "CREATE", "bed_assignment", claimed.assignment_id, nullptr,
               {{"visitId", visit_id},
                {"patientId", in.patient_id},
                {"bedId", id_json(unit_id(in.unit, UnitKind::Bed))},
                {"cabinId", id_json(unit_id(in.unit, UnitKind::Cabin))},
                {"dailyCharge", claimed.daily_charge.to_double()}}});
    return {claimed.assignment_id, visit_id};
}

Release vacate_or_discharge_bed_atomic(ActionContext& ctx, const VacateInput& in) {
    // This always closes as VACATED with the unit set to CLEANING. The discharge notes, set by
    // default or by the caller, replace the assignment's notes.
    Release released = release(ctx.tx, caller_of(ctx),
                               {in.unit, in.assignment_id, Closing::Vacated, UnitAfter::Cleaning, in.discharge_notes});
    // The diagnosis is recorded against the patient and visit taken from the closed assignment,
    // not against ids supplied by the caller.
    if (in.final_diagnosis)
        patients::record_diagnosis(ctx, released.patient_id, released.visit_id, *in.final_diagnosis, "FINAL");
    ctx.audit({"IPD", "UPDATE", "bed_assignment", released.assignment_id, nullptr,
               {{"status", "VACATED"}, {"bed_status", "CLEANING"}, {"discharge_notes", in.discharge_notes}}});
    return released;
}

Transfer transfer_bed_or_critical_care_atomic(ActionContext& ctx, const TransferInput& in) {
    // The earlier assignment was opened by move under this request id. The transfer row stored
    // under the same id is what tells a repeated transfer apart from an admission that used the
    // id.
    if (auto earlier = earlier_assignment(ctx, in.request_id)) {
        const auto r =
            ctx.tx.exec("SELECT id FROM patient_transfers WHERE organization_id = $1 AND request_id = $2::uuid",
                        ctx.org_id(), *in.request_id);
        if (r.empty()) throw ActionError("This request was already used for an admission.");
        return {*earlier, r[0].str(0)};
    }
    // The doctor is checked before any unit is locked or changed.
    require_active_doctor(ctx, in.doctor_id);
    // No charge is passed, so the destination is claimed at its own displayed rate.
    const Move moved = move(ctx.tx, caller_of(ctx), {in.from, in.to, std::nullopt, in.request_id});
    const std::string transfer_id =
        ctx.tx
            .exec(
                "INSERT INTO patient_transfers (organization_id, visit_id, patient_id, from_ward_id, to_ward_id, "
                " from_bed_id, to_bed_id, from_cabin_id, to_cabin_id, reason, authorized_by, doctor_id, doctor_name, "
                " request_id) VALUES ($1, $2::uuid, $3::uuid, $4::uuid, $5::uuid, $6::uuid, $7::uuid, $8::uuid, "
                " $9::uuid, $10, nullif($11, '')::uuid, $12::uuid, $13, $14::uuid) RETURNING id",
                ctx.org_id(), moved.closed.visit_id, moved.closed.patient_id, moved.closed.ward_id,
                moved.opened.ward_id, unit_id(in.from, UnitKind::Bed), unit_id(in.to, UnitKind::Bed),
                unit_id(in.from, UnitKind::Cabin), unit_id(in.to, UnitKind::Cabin), in.reason, ctx.user_id(),
                in.doctor_id, in.doctor_name, in.request_id)[0]
            .str(0);
    ctx.audit({"IPD", "UPDATE", "patient_transfer", transfer_id, nullptr,
               {{"from_bed_id", id_json(unit_id(in.from, UnitKind::Bed))},
                {"to_bed_id", id_json(unit_id(in.to, UnitKind::Bed))},
                {"from_cabin_id", id_json(unit_id(in.from, UnitKind::Cabin))},
                {"to_cabin_id", id_json(unit_id(in.to, UnitKind::Cabin))},
                {"reason", in.reason},
                {"new_assignment_id", moved.opened.assignment_id}}});
    return {moved.opened.assignment_id, transfer_id};
}

}  // namespace vhms::inpatient
