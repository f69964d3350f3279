/*
 * Opens an inpatient admission inside the caller's transaction. When a request id is given, it is
 * locked and looked up first, so a repeated submission gets back the visit it already opened.
 * Otherwise the patient is resolved, the optional department and doctor are checked as active,
 * emergency visits are closed, and an IPD visit is opened. The referral, bed claim, diagnosis and
 * audit record then all key off that visit's id.
 */
#include "modules/ipd/admission.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/db/submission_lock.hpp"
#include "core/text.hpp"
#include "modules/inpatient/bed_claims.hpp"
#include "modules/ipd/ipd_input.hpp"
#include "modules/patients/diagnoses.hpp"
#include "modules/patients/encounters.hpp"
#include "modules/referrals/attributions.hpp"

namespace vhms::ipd {
namespace {
// Reads every column of the visit, scoped to the caller's organisation, and returns the first
// result row as JSON.
Json visit_row(ActionContext& ctx, const std::string& visit_id) {
    return db::row_json(ctx.tx.exec("SELECT * FROM patient_visits WHERE id = $1::uuid AND organization_id = $2",
                                    visit_id, ctx.org_id()),
                        0);
}

std::string resolve_patient(ActionContext& ctx, const std::string& typed) {
    // Text shaped like a UUID is matched as a patient id; anything else is matched as a code after
    // cleaned_patient_code strips it, so " P-0012 " looks up "P-0012". Deleted patients never
    // match.
    const bool by_id = args::is_uuid(typed);
    const auto r = ctx.tx.exec(by_id ? "SELECT id FROM patients WHERE id = $1::uuid AND organization_id = $2 "
                                       "AND NOT is_deleted"
                                     : "SELECT id FROM patients WHERE patient_code = $1 AND organization_id = $2 "
                                       "AND NOT is_deleted",
                               by_id ? typed : cleaned_patient_code(typed), ctx.org_id());
    if (!r.empty()) return r[0].str(0);
    throw ActionError(by_id ? "Patient not found in your organization."
                            : "Patient not found. Please provide a valid Patient Code or ID.");
}

void require_active(ActionContext& ctx, const std::optional<std::string>& id, const char* table,
                    const char* refusal) {
    // An absent id passes. A present id that is not a UUID is refused before querying, so the
    // ::uuid cast never sees it. The table name is spliced into the SQL, so only literal names may
    // be passed.
    if (!id) return;
    if (!args::is_uuid(*id) || ctx.tx
                                   .exec(std::string("SELECT 1 FROM ") + table +
                                             " WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                                         *id, ctx.org_id())
                                   .empty())
        throw ActionError(refusal);
}

// Recorded by clinical staff only, inside the admission: a diagnosis that cannot be stored
// undoes the admission rather than leaving it half-written.
void record_provisional_diagnosis(ActionContext& ctx, const std::string& patient_id, const std::string& visit_id,
                                  const std::string& name) {
    // Names shorter than two characters, or callers holding none of the four clinical permissions,
    // are skipped silently; the admission still completes without a diagnosis.
    if (text::utf8_length(name) < 2) return;
    if (!ctx.has_permission("opd.consult") && !ctx.has_permission("ipd.manage") &&
        !ctx.has_permission("doctors.manage") && !ctx.has_permission("patients.edit"))
        return;
    patients::record_diagnosis(ctx, patient_id, visit_id, name, "PROVISIONAL");
}
}  // namespace

Json create_ipd_admission(ActionContext& ctx, const AdmissionInput& in) {
    if (in.request_id) {
        // Locking before the lookup lets a retry with the same request id find the visit the first
        // submission stored, instead of opening a second one.
        db::lock_submission(ctx.tx, "ipd-admission", ctx.org_id(), *in.request_id);
        const auto earlier = ctx.tx.exec(
            "SELECT id FROM patient_visits WHERE organization_id = $1 AND request_id = $2::uuid", ctx.org_id(),
            *in.request_id);
        if (!earlier.empty()) return visit_row(ctx, earlier[0].str(0));
    }
    const std::string patient_id = resolve_patient(ctx, in.patient);
    require_active(ctx, in.department_id, "departments", "Selected department is inactive or unavailable.");
    require_active(ctx, in.doctor_id, "doctors", "Selected doctor is inactive or unavailable.");
    // The ward takes the casualty case over: it leaves the emergency board as admitted.
    patients::close_emergency_visits(ctx, patient_id, "ADMITTED_IPD");
    // The request id stored on the new visit is what the earlier-visit lookup finds on a retry.
    const auto visit = patients::open_ipd_visit(
        ctx, {patient_id, in.doctor_id, in.provisional_diagnosis, "IPD", std::nullopt, in.department_id,
              in.request_id});
    if (in.referral_agent_id)
        referrals::attribute_referral(ctx.tx, ctx.org_id(),
                                      {.patient_id = patient_id,
                                       .visit_id = visit.id,
                                       .agent_id = *in.referral_agent_id,
                                       .assigned_by = std::string(ctx.user_id()),
                                       .notes = "Attributed during IPD admission"});
    // Only a bed is claimed at admission, never a cabin. The claim comes after the visit exists
    // because it is tied to visit.id.
    if (in.bed_id)
        inpatient::claim(ctx.tx, {ctx.org_id(), ctx.user_id()},
                         {{inpatient::UnitKind::Bed, *in.bed_id}, patient_id, visit.id, std::nullopt, std::nullopt,
                          std::nullopt});
    record_provisional_diagnosis(ctx, patient_id, visit.id, in.provisional_diagnosis);
    // There is no before state; bed_id is recorded as JSON null when no bed was taken.
    ctx.audit({"IPD", "CREATE", "admission", visit.id, nullptr,
               {{"visit_number", visit.visit_number}, {"bed_id", in.bed_id ? Json(*in.bed_id) : Json(nullptr)}}});
    return visit_row(ctx, visit.id);
}

}  // namespace vhms::ipd
