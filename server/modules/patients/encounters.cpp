/*
 * Writes the visit, episode and placeholder-patient rows that other modules need, inside those
 * modules' own transaction. Visit numbers come from generate_visit_number for each visit type.
 * Every insert is stamped with ctx.org_id(), and every lookup and update filters on it except
 * end_ipd_visit, which filters by id alone. Audit entries are written by close_consultation_visit,
 * open_surgery_visit and close_emergency_visits, and by open_ipd_visit only when it creates a new
 * episode. end_ipd_visit, create_temporary_patient and open_emergency_visit write none.
 * open_ipd_visit locks the patient row before it looks for or creates the care episode.
 */
#include "modules/patients/encounters.hpp"

#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/hospital_profile.hpp"
#include "modules/patients/numbering.hpp"

namespace vhms::patients {
namespace {
// Reuses the newest OPEN episode, and otherwise numbers and inserts a new one. It depends on the
// caller already holding the patient lock, so that two callers cannot both find none and both
// insert.
std::string open_care_episode(ActionContext& ctx, const std::string& patient_id) {
    const auto open = ctx.tx.exec(
        "SELECT id FROM patient_care_episodes WHERE patient_id = $1::uuid AND organization_id = $2 AND status = 'OPEN' "
        "ORDER BY opened_at DESC LIMIT 1",
        patient_id, ctx.org_id());
    if (!open.empty()) return open[0].str(0);
    const std::string number = next_episode_number(ctx.tx, ctx.org_id());
    // nullif turns an empty user id into null rather than a failing uuid cast; the same pattern is
    // used for created_by throughout.
    const std::string id = ctx.tx
                               .exec(
                                   "INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number, "
                                   " created_by) VALUES ($1, $2::uuid, $3, nullif($4, '')::uuid) RETURNING id",
                                   ctx.org_id(), patient_id, number, ctx.user_id())[0]
                               .str(0);
    ctx.audit({"PATIENT", "CREATE", "patient_care_episode", id, nullptr,
               {{"episode_number", number}, {"patient_id", patient_id}}});
    return id;
}
}  // namespace


std::optional<std::string> close_consultation_visit(ActionContext& ctx, std::string_view patient_id,
                                                    std::string_view day) {
    // consultation_visit_id is a database function. If it yields null, `id = NULL` matches no row
    // and nullopt is returned.
    const auto r = ctx.tx.exec(
        "UPDATE patient_visits SET status = 'DISCHARGED', discharged_at = now() "
        "WHERE id = consultation_visit_id($1, $2::uuid, $3::date) RETURNING id, visit_number",
        ctx.org_id(), patient_id, day);
    if (r.empty()) return std::nullopt;
    ctx.audit({"APPOINTMENT", "UPDATE", "visit", r[0].str(0), {{"status", "ACTIVE"}},
               {{"status", "DISCHARGED"}, {"visit_number", r[0].str(1)}}});
    return r[0].str(0);
}

OpenedVisit open_ipd_visit(ActionContext& ctx, const IpdVisitRequest& r) {
    // FOR UPDATE holds the patient row until the transaction ends. It must come before the episode
    // lookup to serialise episode creation.
    ctx.tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE", r.patient_id,
                ctx.org_id());
    OpenedVisit visit;
    // A supplied episode id is used as given, with no search for the open one.
    visit.episode_id = r.episode_id ? *r.episode_id : open_care_episode(ctx, r.patient_id);
    visit.visit_number = generate_visit_number(ctx.tx, ctx.org_id(), "IPD");
    // $12 (admitted_at) is coalesced to now() when unset.
    visit.id = ctx.tx
                   .exec(
                       "INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, visit_type, "
                       " status, doctor_id, chief_complaint, admission_type, consultant_name, admitted_at, created_by, "
                       " department_id, request_id) "
                       "VALUES ($1, $2::uuid, $3::uuid, $4, 'IPD', 'ACTIVE', $5::uuid, $6, $7, $8, "
                       " coalesce($12::timestamptz, now()), nullif($9, '')::uuid, $10::uuid, $11::uuid) RETURNING id",
                       ctx.org_id(), r.patient_id, visit.episode_id, visit.visit_number, r.doctor_id, r.chief_complaint,
                       r.admission_type, r.consultant_name, ctx.user_id(), r.department_id, r.request_id,
                       r.admitted_at)[0]
                   .str(0);
    return visit;
}

OpenedVisit open_surgery_visit(ActionContext& ctx, const SurgeryVisitRequest& r) {
    OpenedVisit visit;
    visit.episode_id = r.episode_id;
    // The episode comes straight from the request, and priority is always URGENT.
    visit.visit_number = generate_visit_number(ctx.tx, ctx.org_id(), "SURGERY");
    visit.id = ctx.tx
                   .exec("INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, "
                         " visit_type, status, priority, doctor_id, chief_complaint, admitted_at, created_by) "
                         "VALUES ($1, $2::uuid, $3::uuid, $4, 'SURGERY', 'ACTIVE', 'URGENT', $5::uuid, $6, "
                         " $7::timestamptz, nullif($8, '')::uuid) RETURNING id",
                         ctx.org_id(), r.patient_id, r.episode_id, visit.visit_number, r.surgeon_id,
                         r.chief_complaint, r.admitted_at, ctx.user_id())[0]
                   .str(0);
    ctx.audit({"APPOINTMENT", "CREATE", "visit", visit.id, nullptr,
               {{"visit_number", visit.visit_number}, {"visit_type", "SURGERY"}, {"patient_id", r.patient_id}}});
    return visit;
}

std::optional<LockedIpdVisit> lock_active_ipd_visit(ActionContext& ctx, std::string_view visit_id,
                                                    const std::optional<std::string>& patient_id) {
    // Both ids are checked as UUIDs before the query. A null $3 disables the patient filter, so
    // any active IPD visit of the organisation matches.
    if (!args::is_uuid(visit_id) || (patient_id && !args::is_uuid(*patient_id))) return std::nullopt;
    const auto r = ctx.tx.exec(
        "SELECT id, patient_id, visit_number FROM patient_visits WHERE id = $1::uuid AND organization_id = $2 "
        " AND visit_type = 'IPD' AND status = 'ACTIVE' AND ($3::uuid IS NULL OR patient_id = $3::uuid) FOR UPDATE",
        visit_id, ctx.org_id(), patient_id);
    if (r.empty()) return std::nullopt;
    return LockedIpdVisit{r[0].str(0), r[0].str(1), r[0].str(2)};
}

void end_ipd_visit(ActionContext& ctx, const std::string& visit_id) {
    // Expects an id that lock_active_ipd_visit has already checked for organisation, type and
    // status.
    ctx.tx.exec("UPDATE patient_visits SET status = 'DISCHARGED', discharged_at = now() WHERE id = $1::uuid",
                visit_id);
}

TemporaryPatient create_temporary_patient(ActionContext& ctx, const std::optional<std::string>& name) {
    TemporaryPatient p;
    // The temporary identifier serves as both patient_code and temp_identifier.
    p.temp_identifier = generate_emergency_temp_id(ctx.tx, ctx.org_id());
    std::string hotline;
    // Keeps only the digits of the hotline, so "+88 02-123" becomes "8802123". No hotline gives an
    // empty string, which nullif stores as a null phone.
    for (char c : hospital_profile().value("emergencyHotline", std::string()))
        if (c >= '0' && c <= '9') hotline += c;
    p.id = ctx.tx
               .exec("INSERT INTO patients (organization_id, patient_code, temp_identifier, full_name, phone, gender, "
                     " is_temporary, created_by) VALUES ($1, $2, $2, $3, nullif($4, ''), 'OTHER', true, "
                     " nullif($5, '')::uuid) RETURNING id",
                     ctx.org_id(), p.temp_identifier,
                     name.value_or("Unknown Emergency Patient (" + p.temp_identifier + ")"), hotline, ctx.user_id())[0]
               .str(0);
    return p;
}

Json open_emergency_visit(ActionContext& ctx, const EmergencyVisitRequest& r) {
    const std::string number = generate_visit_number(ctx.tx, ctx.org_id(), "EMERGENCY");
    // Returns the full stored row, with no audit entry written here.
    return db::row_json(
        ctx.tx.exec("INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, status, "
                    " triage_priority, priority, chief_complaint, doctor_id, admitted_at, created_by) "
                    "VALUES ($1, $2::uuid, $3, 'EMERGENCY', 'ACTIVE', $4, $5, $6, $7::uuid, now(), "
                    " nullif($8, '')::uuid) RETURNING *",
                    ctx.org_id(), r.patient_id, number, r.triage_priority, r.priority, r.chief_complaint, r.doctor_id,
                    ctx.user_id()),
        0);
}

std::vector<std::string> close_emergency_visits(ActionContext& ctx, std::string_view patient_id,
                                                std::string_view disposition) {
    // Closes every ACTIVE emergency visit of the patient, which may be none; each closed visit
    // gets its own audit entry.
    const auto closed = ctx.tx.exec(
        "UPDATE patient_visits SET status = 'DISCHARGED', discharged_at = now(), disposition = $3, "
        " disposed_by = nullif($4, '')::uuid WHERE patient_id = $1::uuid AND organization_id = $2 "
        " AND visit_type = 'EMERGENCY' AND status = 'ACTIVE' RETURNING id",
        patient_id, ctx.org_id(), disposition, ctx.user_id());
    std::vector<std::string> ids;
    for (int i = 0; i < closed.size(); ++i) {
        ids.push_back(closed[i].str(0));
        ctx.audit({"PATIENT", "UPDATE", "emergency_visit", ids.back(), {{"status", "ACTIVE"}},
                   {{"status", "DISCHARGED"}, {"disposition", disposition}}});
    }
    return ids;
}

}  // namespace vhms::patients
