/*
 * Handles the critical care page's admission actions. Argument reading and first checks happen
 * here, while admitting and discharging are handed to the care procedures. Observations and alerts
 * are written directly. Recording vitals locks the admission and requires it to be still admitted,
 * then may raise an alert tied to the new observation. An alert status change locks the alert,
 * moves it only one step along the chain next_alert_status defines, and audits the move.
 */
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/text.hpp"
#include "modules/critical_care/care_actions.hpp"
#include "modules/critical_care/care_procedures.hpp"
#include "modules/critical_care/care_rules.hpp"

namespace vhms::critical_care {
namespace {
constexpr std::size_t kMaxId = 64;

std::optional<std::string> id_arg(const Json& a, std::string_view name) {
    return args::trimmed_text(a, name, name, kMaxId);
}

// Each of the six vitals is read by name; their range checks are left to vitals_refusal.
Vitals vitals_arg(const Json& a) {
    return {args::integer(a, "systolic_bp"), args::integer(a, "diastolic_bp"), args::integer(a, "heart_rate"),
            args::integer(a, "spo2"),        args::integer(a, "fio2"),         args::integer(a, "gcs_score")};
}

// The organisation's admission still in the unit, locked; refused otherwise.
void require_active_admission(ActionContext& ctx, const std::optional<std::string>& id) {
    // A missing or non-UUID id skips the query and falls into the same not-found refusal. FOR
    // UPDATE makes a concurrent discharge wait until this transaction ends.
    const auto r = id && args::is_uuid(*id)
                       ? ctx.tx.exec("SELECT status FROM critical_care_admissions WHERE id = $1::uuid "
                                     "AND organization_id = $2 FOR UPDATE",
                                     *id, ctx.org_id())
                       : db::Result{};
    if (r.empty()) throw ActionError("Admission not found in this organization");
    if (r[0].str(0) != "admitted")
        throw ActionError("This patient has already left critical care: vitals can no longer be recorded.");
}
}  // namespace

Json get_admissions(ActionContext& ctx, const Json& a) {
    // No unit type means ALL; the value is upper-cased, so icu is accepted as ICU.
    const std::string type = text::ascii_upper(args::trimmed_text(a, "unit_type", "Unit type", 16).value_or("ALL"));
    if (type != "ALL" && !is_unit_type(type))
        return action_fail("Invalid unit type: choose ICU, ICCU, CCU, SICU, MICU, PICU or ALL.");
    return action_ok(active_admissions(ctx, type));
}

Json admit(ActionContext& ctx, const Json& a) {
    AdmissionInput in;
    // Each required field is checked in turn and refused with action_fail before anything is
    // written.
    in.patient_id = id_arg(a, "patient_id").value_or("");
    if (in.patient_id.empty())
        return action_fail("অনুগ্রহ করে একজন রোগী নির্বাচন করুন (Please select a registered patient).");
    in.unit_id = id_arg(a, "unit_id").value_or("");
    if (in.unit_id.empty())
        return action_fail(
            "No critical care unit is set up yet. Add one under Units & Tariffs, then admit the patient.");
    // The bed number is normalised before the empty check, so one that normalises to nothing is
    // refused too.
    in.bed_number = normalized_bed_number(args::trimmed_text(a, "bed_number", "Bed number", 40).value_or(""));
    if (in.bed_number.empty()) return action_fail("বেড নম্বর আবশ্যক।");
    in.initial_diagnosis =
        args::trimmed_text(a, "initial_diagnosis", "Initial diagnosis", kMaxLongText).value_or("");
    if (in.initial_diagnosis.empty()) return action_fail("রোগীর প্রাথমিক রোগ নির্ণয় (Initial Diagnosis) উল্লেখ করুন।");
    in.ventilator_required = args::boolean(a, "ventilator_required").value_or(false);
    in.notes = args::trimmed_text(a, "notes", "Notes", kMaxLongText);
    in.request_id = args::request_id(a);
    const std::string id = admit_critical_care_atomic(ctx, in);
    return action_ok(admission_record(ctx, id));
}

Json discharge(ActionContext& ctx, const Json& a) {
    DischargeInput in;
    in.admission_id = id_arg(a, "admissionId").value_or("");
    // The status is passed unchecked; discharge_critical_care_atomic accepts only transferred or
    // discharged.
    in.status = args::trimmed_text(a, "status", "Status", 16).value_or("");
    in.destination = args::trimmed_text(a, "destination", "Destination", kMaxShortText);
    in.final_diagnosis = args::trimmed_text(a, "finalDiagnosis", "Final diagnosis", kMaxLongText);
    in.clinical_notes = args::trimmed_text(a, "clinicalNotes", "Clinical notes", kMaxLongText);
    discharge_critical_care_atomic(ctx, in);
    return action_ok({{"status", in.status}});
}

Json record_observation(ActionContext& ctx, const Json& a) {
    // Vitals are checked before the admission is looked up or locked, so bad readings take no
    // lock.
    const Vitals v = vitals_arg(a);
    if (auto refusal = vitals_refusal(v)) return action_fail(*refusal);
    const auto admission_id = id_arg(a, "admission_id");
    require_active_admission(ctx, admission_id);
    // The recorder's user id becomes NULL when empty. The observation id is kept so any alert can
    // point at it.
    const std::string observation_id =
        ctx.tx
            .exec("INSERT INTO critical_care_observations (organization_id, admission_id, recorded_by, systolic_bp, "
                  " diastolic_bp, heart_rate, spo2, fio2, gcs_score, clinical_notes) VALUES ($1, $2::uuid, "
                  " nullif($3, '')::uuid, $4::int, $5::int, $6::int, $7::int, $8::int, $9::int, $10) RETURNING id",
                  ctx.org_id(), *admission_id, ctx.user_id(), v.systolic_bp, v.diastolic_bp, v.heart_rate, v.spo2,
                  v.fio2, v.gcs_score,
                  args::trimmed_text(a, "clinical_notes", "Clinical notes", kMaxLongText))[0]
            .str(0);
    // An alert is stored only when early_warning returns one, and it is linked to this
    // observation; the reply says whether one was raised.
    const auto alert = early_warning(v);
    Json data = {{"observationId", observation_id}, {"alertTriggered", alert.has_value()}};
    if (alert) {
        data["alert"] = db::row_json(
            ctx.tx.exec("INSERT INTO critical_care_alerts (organization_id, admission_id, observation_id, level, "
                        " alert_text) VALUES ($1, $2::uuid, $3::uuid, $4, $5) "
                        "RETURNING id, level, alert_text, status, created_at",
                        ctx.org_id(), *admission_id, observation_id, alert->level, alert->text),
            0);
    }
    return action_ok(data);
}

Json get_alerts(ActionContext& ctx, const Json& a) {
    const auto admission_id = id_arg(a, "admissionId");
    // A malformed id is refused before querying. Newest alerts come first, with id breaking ties.
    if (!admission_id || !args::is_uuid(*admission_id)) return action_fail("Admission not found in this organization");
    return action_ok(db::rows_answer_json(ctx.tx.exec(
        "SELECT id, admission_id, level, alert_text, status, created_at, acknowledged_by, acknowledged_at, "
        " reviewed_by, reviewed_at, resolved_by, resolved_at FROM critical_care_alerts "
        "WHERE admission_id = $1::uuid AND organization_id = $2 ORDER BY created_at DESC, id DESC",
        *admission_id, ctx.org_id())));
}

// Each step names the state it moves to; a step someone else took first is refused, not repeated.
Json update_alert_status(ActionContext& ctx, const Json& a) {
    const auto alert_id = id_arg(a, "alertId");
    const std::string status = text::ascii_upper(args::trimmed_text(a, "status", "Status", 16).value_or(""));
    if (status != "ACKNOWLEDGED" && status != "REVIEWED" && status != "RESOLVED")
        return action_fail("Invalid alert status: choose ACKNOWLEDGED, REVIEWED or RESOLVED.");
    const auto r = alert_id && args::is_uuid(*alert_id)
                       ? ctx.tx.exec("SELECT status FROM critical_care_alerts WHERE id = $1::uuid "
                                     "AND organization_id = $2 FOR UPDATE",
                                     *alert_id, ctx.org_id())
                       : db::Result{};
    if (r.empty()) return action_fail("Alert not found in this organization.");
    const std::string from = r[0].str(0);
    // Only the single next step from the stored status is allowed, so a repeat, a skip or a
    // backward move is refused. A step another user already took is refused too, since the row is
    // locked and re-read.
    if (next_alert_status(from) != std::optional<std::string_view>(status))
        return action_fail("This alert is " + from + ": it cannot become " + status + ". Reload the panel.");
    // The column prefix is one of three fixed names, so each step stamps its own _by and _at pair.
    const std::string column = status == "ACKNOWLEDGED" ? "acknowledged" : status == "REVIEWED" ? "reviewed" : "resolved";
    const Json alert = db::row_json(
        ctx.tx.exec("UPDATE critical_care_alerts SET status = $2, " + column + "_by = nullif($3, '')::uuid, " + column +
                        "_at = now() WHERE id = $1::uuid RETURNING id, level, alert_text, status, created_at",
                    *alert_id, status, ctx.user_id()),
        0);
    // The audit keeps only the status before and after.
    ctx.audit({"IPD", "UPDATE", "critical_care_alert", *alert_id, {{"status", from}}, {{"status", status}}});
    return action_ok(alert);
}

}  // namespace vhms::critical_care
