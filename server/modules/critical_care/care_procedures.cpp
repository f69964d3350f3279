/*
 * Carries out critical care admission and discharge and builds the admission JSON the page shows.
 * An admission runs in a fixed order inside the action's transaction: replay check under a
 * submission lock, patient, unit, bed, visit, bed claim, admission row, closing of emergency
 * visits, then audit. A discharge locks the admission, records its outcome and releases the bed
 * claim into cleaning. The readers share one JSON builder and one join, so a single record and the
 * active list have the same shape.
 */
#include "modules/critical_care/care_procedures.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/db/submission_lock.hpp"
#include "modules/critical_care/care_rules.hpp"
#include "modules/inpatient/inpatient_actions.hpp"
#include "modules/inpatient/unit_rules.hpp"
#include "modules/patients/encounters.hpp"

namespace vhms::critical_care {
namespace {
// One admission as JSON, over `a` (the admission), `p` (its patient) and `u` (its unit).
constexpr const char* kAdmissionJson =
    "json_build_object('id', a.id, 'organization_id', a.organization_id, 'patient_id', a.patient_id, "
    " 'unit_id', a.unit_id, 'bed_id', a.bed_id, 'bed_number', a.bed_number, 'visit_id', a.visit_id, "
    " 'initial_diagnosis', a.initial_diagnosis, 'ventilator_required', a.ventilator_required, "
    " 'admitting_doctor_id', a.admitting_doctor_id, 'status', a.status, 'daily_charge', a.daily_charge, "
    " 'notes', a.notes, 'admission_time', a.admission_time, 'created_at', a.created_at, "
    " 'patient', json_build_object('id', p.id, 'patient_code', p.patient_code, 'full_name', p.full_name, "
    "   'phone', p.phone, 'gender', p.gender), "
    " 'unit', json_build_object('id', u.id, 'unit_name', u.unit_name, 'unit_type', u.unit_type), "
    " 'latest_vitals', (SELECT json_build_object('spo2', o.spo2, 'heart_rate', o.heart_rate, "
    "     'bp', o.systolic_bp || '/' || o.diastolic_bp, 'gcs', o.gcs_score, 'recorded_at', o.recorded_at) "
    "   FROM critical_care_observations o WHERE o.admission_id = a.id "
    "   ORDER BY o.recorded_at DESC, o.id DESC LIMIT 1), "
    " 'open_alerts', (SELECT count(*) FROM critical_care_alerts l WHERE l.admission_id = a.id "
    "   AND l.status IN ('TRIGGERED', 'ACKNOWLEDGED')))";

// Binds the aliases a, p and u that kAdmissionJson uses, and ends with a space for the WHERE that
// follows.
constexpr const char* kAdmissionJoins =
    " FROM critical_care_admissions a JOIN patients p ON p.id = a.patient_id "
    " JOIN critical_care_units u ON u.id = a.unit_id ";

// Holds the unit fields an admission needs; daily_charge is copied onto the bed claim and the
// admission.
struct Unit {
    std::string id, unit_type, unit_name;
    Money daily_charge;
};

Unit require_unit(ActionContext& ctx, const std::string& unit_id) {
    // FOR SHARE keeps the unit row from being updated or deleted until the transaction ends, while
    // other admissions may still read it.
    const auto r = args::is_uuid(unit_id)
                       ? ctx.tx.exec("SELECT id, unit_type, daily_charge, is_active, unit_name FROM critical_care_units "
                                     "WHERE id = $1::uuid AND organization_id = $2 FOR SHARE",
                                     unit_id, ctx.org_id())
                       : db::Result{};
    if (r.empty())
        throw ActionError("Critical care unit not found. Set up the unit under Units & Tariffs, then admit.");
    if (!r[0].boolean(3))
        throw ActionError("CRITICAL_CARE_UNIT_INACTIVE: This unit has been retired. Choose an active unit.");
    // The columns come back as id, type, charge, active, name, hence the index order.
    return {r[0].str(0), r[0].str(1), r[0].str(4), Money::parse(r[0].str(2)).value()};
}

// The unit's own bed of that number, else a bed of the unit's prefix that no unit claims yet.
std::string require_bed(ActionContext& ctx, const Unit& unit, const std::string& number) {
    // A bed belongs to the unit either by its link or, while unlinked, by a name starting with the
    // unit type and a dash: for an ICU unit, ICU-03 qualifies. The comparison is against
    // upper(bed_number), so only a number without lower-case letters can match.
    const auto r = ctx.tx.exec(
        "SELECT id FROM beds WHERE organization_id = $1 AND is_active AND upper(bed_number) = $2 "
        " AND (critical_care_unit_id = $3::uuid OR (critical_care_unit_id IS NULL AND left(upper(bed_number), length($4)) = $4)) "
        "LIMIT 1",
        ctx.org_id(), number, unit.id, unit.unit_type + "-");
    if (r.empty())
        throw ActionError("CRITICAL_CARE_BED_NOT_FOUND: Bed " + number +
                          " is not a bed of this unit. Choose a vacant bed from the list or add it to the unit.");
    return r[0].str(0);
}

std::string require_intake_bed(ActionContext& ctx, const Unit& unit, const std::string& number) {
    // Every active bed of that number is tried in id order, and the first one intake_bed_eligible
    // accepts is used.
    const auto r = ctx.tx.exec(
        "SELECT id, bed_number, critical_care_unit_id FROM beds WHERE organization_id = $1 AND is_active "
        " AND upper(bed_number) = $2 ORDER BY id",
        ctx.org_id(), number);
    for (int i = 0; i < r.size(); ++i) {
        // A NULL link means the bed belongs to no unit.
        const std::optional<std::string> linked = r[i].is_null(2) ? std::nullopt : std::optional(r[i].str(2));
        if (intake_bed_eligible({unit.id, unit.unit_type, unit.unit_name}, linked, r[i].str(1))) return r[i].str(0);
    }
    throw ActionError("CRITICAL_CARE_BED_NOT_FOUND: Bed " + number + " is not a bed of this unit.");
}

std::string admission_visit(ActionContext& ctx, const AdmissionInput& in) {
    // The patient's newest active IPD visit is reused, so a ward patient moved to critical care
    // stays on one visit.
    const auto open = ctx.tx.exec(
        "SELECT id FROM patient_visits WHERE patient_id = $1::uuid AND organization_id = $2 "
        " AND visit_type = 'IPD' AND status = 'ACTIVE' ORDER BY admitted_at DESC LIMIT 1",
        in.patient_id, ctx.org_id());
    if (!open.empty()) return open[0].str(0);
    // Only when no visit is open is a new one opened and audited.
    const auto visit =
        patients::open_ipd_visit(ctx, {in.patient_id, in.doctor_id, in.initial_diagnosis, "CRITICAL_CARE", std::nullopt,
                                       std::nullopt, std::nullopt, in.episode_id, in.admitted_at});
    ctx.audit({"IPD", "CREATE", "admission", visit.id, nullptr,
               {{"visit_number", visit.visit_number}, {"critical_care", true}}});
    return visit.id;
}

inpatient::Claim claim_bed(ActionContext& ctx, const std::string& bed_id, const std::string& number,
                           const std::string& visit_id, const AdmissionInput& in, Money charge) {
    try {
        return inpatient::claim(ctx.tx, inpatient::caller_of(ctx),
                                {{inpatient::UnitKind::Bed, bed_id}, in.patient_id, visit_id, charge, in.notes,
                                 std::nullopt});
    } catch (const inpatient::ClaimRefused& e) {
        // An occupied or preparing bed gets a message naming it; other refusals are turned into
        // text by claim_refusal_text.
        if (std::string_view(e.what()) == "BED_NOT_VACANT")
            throw ActionError("BED_UNAVAILABLE: Bed " + number +
                              " is occupied or being prepared. Choose another vacant bed.");
        throw ActionError(inpatient::claim_refusal_text(e.what()));
    }
}
}  // namespace

std::string admit_critical_care_atomic(ActionContext& ctx, const AdmissionInput& in) {
    // A repeated request id returns the admission it created, provided it was for the same
    // patient. The lock makes a second send wait for the first.
    if (in.request_id) {
        db::lock_submission(ctx.tx, "critical-care-admission", ctx.org_id(), *in.request_id);
        const auto earlier = ctx.tx.exec(
            "SELECT id, patient_id FROM critical_care_admissions WHERE organization_id = $1 AND request_id = $2::uuid",
            ctx.org_id(), *in.request_id);
        if (!earlier.empty()) {
            if (earlier[0].str(1) != in.patient_id)
                throw ActionError("This request was already used for another admission.");
            return earlier[0].str(0);
        }
    }
    // The id is checked as a UUID before it is cast in SQL, and deleted patients count as not
    // found.
    if (!args::is_uuid(in.patient_id) ||
        ctx.tx
            .exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted",
                  in.patient_id, ctx.org_id())
            .empty())
        throw ActionError("Patient not found in this organization");
    const Unit unit = require_unit(ctx, in.unit_id);
    // intake_bed_rule chooses the eligibility rule; either way a bed id comes back or the
    // admission is refused.
    const std::string bed_id =
        in.intake_bed_rule ? require_intake_bed(ctx, unit, in.bed_number) : require_bed(ctx, unit, in.bed_number);
    const std::string visit_id = admission_visit(ctx, in);
    // The claim is made after the visit exists, because the claim takes the visit id.
    const inpatient::Claim claimed = claim_bed(ctx, bed_id, in.bed_number, visit_id, in, unit.daily_charge);
    // The stored bed number is the one the claim reports. The admitting doctor is the current
    // user, or NULL when empty.
    const std::string id =
        ctx.tx
            .exec(
                "INSERT INTO critical_care_admissions (organization_id, patient_id, unit_id, bed_id, bed_number, "
                " bed_assignment_id, visit_id, initial_diagnosis, ventilator_required, admitting_doctor_id, "
                " daily_charge, notes, request_id) VALUES ($1, $2::uuid, $3::uuid, $4::uuid, $5, $6::uuid, $7::uuid, "
                " $8, $9, nullif($10, '')::uuid, $11, $12, $13::uuid) RETURNING id",
                ctx.org_id(), in.patient_id, unit.id, bed_id, claimed.unit_number, claimed.assignment_id, visit_id,
                in.initial_diagnosis, in.ventilator_required, ctx.user_id(), unit.daily_charge, in.notes,
                in.request_id)[0]
            .str(0);
    // The casualty case ends here: the unit has taken the patient over.
    patients::close_emergency_visits(ctx, in.patient_id, "ADMITTED_CRITICAL_CARE");
    ctx.audit({"IPD", "CREATE", "critical_care_admissions", id, nullptr,
               {{"bed_number", claimed.unit_number},
                {"patient_id", in.patient_id},
                {"unit_id", unit.id},
                {"ventilator", in.ventilator_required}}});
    return id;
}

void discharge_critical_care_atomic(ActionContext& ctx, const DischargeInput& in) {
    // The status is checked before anything is locked.
    if (in.status != "transferred" && in.status != "discharged")
        throw ActionError("Choose a step-down (transferred) or a discharge (discharged).");
    const auto r = args::is_uuid(in.admission_id)
                       ? ctx.tx.exec("SELECT bed_id, bed_assignment_id, status FROM critical_care_admissions "
                                     "WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
                                     in.admission_id, ctx.org_id())
                       : db::Result{};
    if (r.empty()) throw ActionError("Admission not found in this organization");
    // The locked row must still be admitted, so a second discharge is refused instead of releasing
    // the bed twice.
    if (r[0].str(2) != "admitted")
        throw ActionError("This patient has already been stepped down or discharged from critical care.");
    const bool transferred = in.status == "transferred";
    // Destination and diagnosis fall back to defaults when not given: a transfer with no
    // destination goes to General Medical Ward.
    const std::string destination =
        in.destination.value_or(transferred ? "General Medical Ward" : "Home");
    const std::string diagnosis = in.final_diagnosis.value_or("Condition stabilized / stepped down");
    ctx.tx.exec(
        "UPDATE critical_care_admissions SET status = $2, discharge_time = now(), final_diagnosis = $3, "
        " destination = $4, clinical_notes = $5, discharged_by = nullif($6, '')::uuid WHERE id = $1::uuid",
        in.admission_id, in.status, diagnosis, destination, in.clinical_notes, ctx.user_id());
    // The bed claim recorded at admission is closed as transferred or vacated, and the bed goes to
    // cleaning.
    inpatient::release(ctx.tx, inpatient::caller_of(ctx),
                       {{inpatient::UnitKind::Bed, r[0].str(0)}, r[0].str(1),
                        transferred ? inpatient::Closing::Transferred : inpatient::Closing::Vacated,
                        inpatient::UnitAfter::Cleaning, std::nullopt});
    ctx.audit({"IPD", "UPDATE", "critical_care_admissions", in.admission_id, nullptr,
               {{"new_status", in.status}, {"bed_status", "CLEANING"}, {"destination", destination}}});
}

Json admission_record(ActionContext& ctx, const std::string& admission_id) {
    // Both the id and the organisation must match, so another organisation's admission is not
    // returned.
    return db::scalar_json(ctx.tx.exec(std::string("SELECT ") + kAdmissionJson + kAdmissionJoins +
                                           "WHERE a.id = $1::uuid AND a.organization_id = $2",
                                       admission_id, ctx.org_id()));
}

Json active_admissions(ActionContext& ctx, const std::string& unit_type) {
    // With no admitted patients, coalesce gives an empty array; ALL drops the unit-type filter,
    // and newest admissions come first. Each entry's latest_vitals is its newest observation, null
    // when there is none, and open_alerts counts TRIGGERED and ACKNOWLEDGED alerts.
    return db::scalar_json(ctx.tx.exec(
        std::string("SELECT coalesce(json_agg(x.j ORDER BY x.t DESC), '[]') FROM (SELECT ") + kAdmissionJson +
            " AS j, a.admission_time AS t" + kAdmissionJoins +
            "WHERE a.organization_id = $1 AND a.status = 'admitted' AND ($2 = 'ALL' OR u.unit_type = $2)) x",
        ctx.org_id(), unit_type));
}

}  // namespace vhms::critical_care
