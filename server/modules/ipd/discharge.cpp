/*
 * Discharges an active IPD visit in one transaction. The visit is locked first, then a discharge
 * summary is inserted. Next, each ACTIVE bed or cabin assignment is released as vacant, the visit
 * is ended, and an audit entry links the visit to the summary id. The locked visit supplies the
 * ids the later steps use. discharge_summary_of is the read side, returning a visit's newest
 * summary.
 */
#include "modules/ipd/discharge.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/inpatient/bed_claims.hpp"
#include "modules/patients/encounters.hpp"

namespace vhms::ipd {
namespace {
struct Consultant {
    std::optional<std::string> name, designation, bmdc;
};

// Without a doctor id, the typed name, designation and BMDC number are used as given. With one, a
// non-UUID id skips the query and gets the same refusal as an unknown doctor. A found doctor's
// columns replace the typed values.
Consultant consultant_of(ActionContext& ctx, const DischargeInput& in) {
    if (!in.consultant_doctor_id) return {in.consultant_name, in.consultant_designation, in.bmdc_reg_number};
    const auto r =
        args::is_uuid(*in.consultant_doctor_id)
            ? ctx.tx.exec("SELECT full_name, designation, bmdc_reg_number FROM doctors WHERE id = $1::uuid "
                          "AND organization_id = $2",
                          *in.consultant_doctor_id, ctx.org_id())
            : db::Result{};
    if (r.empty()) throw ActionError("Selected consultant doctor was not found in your organization.");
    return {r[0].str(0), r[0].str(1), r[0].str(2)};
}

std::string store_summary(ActionContext& ctx, const patients::LockedIpdVisit& visit, const DischargeInput& in) {
    const Consultant c = consultant_of(ctx, in);
    // Parameters follow the column list one to one. Presenting features and medicines go in as
    // JSON text cast to jsonb, and consultant_name is never null because an absent name becomes
    // "". An empty user id stores NULL in prepared_by instead of failing the ::uuid cast.
    return ctx.tx
        .exec(
            "INSERT INTO discharge_summaries (organization_id, visit_id, patient_id, discharge_type, "
            " condition_at_discharge, final_diagnosis, consultant_doctor_id, consultant_name, consultant_designation, "
            " bmdc_reg_number, hospital_course, presenting_features, investigations_summary, operation_name, "
            " indication, operation_date, operation_time, surgeon_name, assistant_surgeons, assistant_surgeon_1, "
            " assistant_surgeon_2, anaesthetist_name, anaesthesia_type, operative_findings, baby_sex, "
            " baby_weight_kg, baby_apgar_score, baby_notes, medications_schedule, rest_duration, "
            " heavy_work_restriction, stitch_removal_date, followup_date, followup_instructions, discharge_advice, "
            " prepared_by) "
            "VALUES ($1, $2::uuid, $3::uuid, $4, $5, $6, $7::uuid, $8, $9, $10, $11, $12::jsonb, $13, $14, $15, "
            " $16::date, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26::numeric, $27, $28, $29::jsonb, $30, $31, "
            " $32::date, $33::date, $34, $35, nullif($36, '')::uuid) RETURNING id",
            db::Params(ctx.org_id(), visit.id, visit.patient_id, in.discharge_type, in.condition_at_discharge,
                       in.final_diagnosis, in.consultant_doctor_id, c.name.value_or(""), c.designation, c.bmdc,
                       in.hospital_course, Json(in.presenting_features).dump(), in.investigations_summary,
                       in.operation_name, in.indication, in.operation_date, in.operation_time, in.surgeon_name,
                       in.assistant_surgeons, in.assistant_surgeon_1, in.assistant_surgeon_2, in.anaesthetist_name,
                       in.anaesthesia_type, in.operative_findings, in.baby_sex, in.baby_weight_kg,
                       in.baby_apgar_score, in.baby_notes, medications_json(in.medications).dump(), in.rest_duration,
                       in.heavy_work_restriction, in.stitch_removal_date, in.followup_date,
                       in.followup_instructions, in.discharge_advice, ctx.user_id()))[0]
        .str(0);
}

// Every unit the visit still holds, in unit-id order (the order the bed-claim module locks in).
void free_units(ActionContext& ctx, const std::string& visit_id, const std::string& discharge_type) {
    // More than one ACTIVE assignment may match, for instance a bed and a cabin, and each is
    // released. A visit holding none simply skips the loop.
    const auto held = ctx.tx.exec(
        "SELECT id, bed_id, cabin_id FROM bed_assignments WHERE visit_id = $1::uuid AND organization_id = $2 "
        " AND status = 'ACTIVE' ORDER BY coalesce(bed_id, cabin_id)::text",
        visit_id, ctx.org_id());
    const inpatient::Caller caller{ctx.org_id(), ctx.user_id()};
    for (int i = 0; i < held.size(); ++i) {
        // A non-null bed_id marks a bed; otherwise cabin_id names the unit, so the row (a1, NULL,
        // c9) becomes Cabin c9.
        const bool bed = !held[i].is_null(1);
        const inpatient::UnitRef unit{bed ? inpatient::UnitKind::Bed : inpatient::UnitKind::Cabin,
                                      held[i].str(bed ? 1 : 2)};
        // The note carries the discharge type, e.g. "Discharged (LAMA)".
        inpatient::release(ctx.tx, caller,
                           {unit, held[i].str(0), inpatient::Closing::Vacated, inpatient::UnitAfter::Vacant,
                            "Discharged (" + discharge_type + ")"});
    }
}
}  // namespace

Json complete_ipd_discharge_atomic(ActionContext& ctx, const DischargeInput& in) {
    const auto visit = patients::lock_active_ipd_visit(ctx, in.visit_id);
    if (!visit) throw ActionError("Active visit not found in your organization.");
    // The summary is stored before any unit is released, so an unknown consultant refuses the
    // discharge before a bed is touched.
    const std::string summary_id = store_summary(ctx, *visit, in);
    free_units(ctx, visit->id, in.discharge_type);
    patients::end_ipd_visit(ctx, visit->id);
    ctx.audit({"IPD", "UPDATE", "discharge", visit->id, {{"status", "ACTIVE"}},
               {{"status", "DISCHARGED"},
                {"discharge_type", in.discharge_type},
                {"final_diagnosis", in.final_diagnosis},
                {"summary_id", summary_id}}});
    return db::row_json(
        ctx.tx.exec("SELECT * FROM discharge_summaries WHERE id = $1::uuid AND organization_id = $2", summary_id,
                    ctx.org_id()),
        0);
}

Json discharge_summary_of(ActionContext& ctx, const std::string& visit_id) {
    // A non-UUID visit id returns null without querying, which the action reports as "Discharge
    // certificate not found."
    if (!args::is_uuid(visit_id)) return nullptr;
    // A visit can have several summaries; only the newest by created_at is returned.
    const auto r = ctx.tx.exec(
        "SELECT * FROM discharge_summaries WHERE visit_id = $1::uuid AND organization_id = $2 "
        "ORDER BY created_at DESC LIMIT 1",
        visit_id, ctx.org_id());
    return r.empty() ? Json(nullptr) : db::row_json(r, 0);
}

}  // namespace vhms::ipd
