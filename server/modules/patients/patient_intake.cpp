/*
 * Carries out a whole patient intake in the action's transaction. It validates the input, replays
 * a repeated submission, screens a new patient for duplicates, and checks every referenced
 * department, doctor and referral agent. It sums each section's opening charge to cap the
 * admission discount. Only then does it write the patient, the care episode, the referral
 * attribution, the OPD visit and the IPD, critical-care and theatre sections, with audit entries.
 * Refusals found before writing come back in IntakeOutcome::refusal, while business failures throw
 * ActionError tokens that roll the whole transaction back.
 */
#include "modules/patients/patient_intake.hpp"

#include <cmath>

#include "core/args.hpp"
#include "core/bd_phone.hpp"
#include "core/db/submission_lock.hpp"
#include "modules/patients/duplicate_detection.hpp"
#include "modules/patients/intake_sections.hpp"
#include "modules/patients/numbering.hpp"
#include "modules/patients/patient_store.hpp"
#include "modules/referrals/agents.hpp"
#include "modules/referrals/attributions.hpp"

namespace vhms::patients {
namespace {
[[noreturn]] void fail(const char* token) { throw ActionError(token); }

// Absent optional fields are passed to duplicate screening as empty strings, and the last field is
// always empty.
DuplicateInput duplicate_input(const std::string& org, const NewPatientInput& p) {
    return {org, p.full_name, p.phone, p.dob.value_or(""), p.gender.value_or(""), p.nid.value_or(""),
            p.emergency_phone.value_or(""), ""};
}

// The UUID check comes first so malformed text gets the PATIENT_NOT_FOUND token instead of a
// database cast error. FOR UPDATE locks the patient row until the transaction ends, and deleted
// patients count as not found.
void require_existing_patient(db::Transaction& tx, const std::string& org, const std::string& id) {
    if (!args::is_uuid(id)) fail("PATIENT_NOT_FOUND");
    const auto r = tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid AND organization_id = $2 AND NOT is_deleted "
                           "FOR UPDATE",
                           id, org);
    if (r.empty()) fail("PATIENT_NOT_FOUND");
}

// The OPD doctor's consultation fee, the only charge an OPD-only intake has.
Money check_opd_references(db::Transaction& tx, const std::string& org, const OpdInput& opd) {
    // A disabled OPD section adds no charge. The department is optional and checked only when
    // given, and it must be active.
    if (!opd.enabled) return {};
    if (opd.department_id) {
        if (!args::is_uuid(*opd.department_id)) fail("OPD_DEPARTMENT_NOT_FOUND");
        if (tx.exec("SELECT 1 FROM departments WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                    *opd.department_id, org)
                .empty())
            fail("OPD_DEPARTMENT_NOT_FOUND");
    }
    // Without a doctor there is no fee. A doctor's fee that Money::parse cannot read counts as
    // zero rather than refusing the intake.
    if (!opd.doctor_id) return {};
    if (!args::is_uuid(*opd.doctor_id)) fail("OPD_DOCTOR_NOT_FOUND");
    const auto r = tx.exec("SELECT opd_fee FROM doctors WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                           *opd.doctor_id, org);
    if (r.empty()) fail("OPD_DOCTOR_NOT_FOUND");
    return Money::parse(r[0].str(0)).value_or(Money{});
}

void check_referral_agent(db::Transaction& tx, const std::string& org, const std::optional<std::string>& id) {
    if (!id) return;
    const auto agent = referrals::find_agent(tx, org, *id);
    // A missing agent and an inactive agent get the same token.
    if (!agent || !agent->active) fail("REFERRAL_AGENT_NOT_FOUND");
}

// Recomputed here from the server's own charges: the page's figure is never trusted.
Money admission_discount(const IntakeInput& in, Money charges) {
    // A positive percentage takes precedence over a fixed amount when both are set. For example,
    // charges of 123450 paisa at 10% give 12345 paisa, which is then rounded to whole taka.
    Money discount;
    if (in.discount_percentage > 0) {
        const auto paisa = std::llround(static_cast<double>(charges.paisa()) * in.discount_percentage / 100.0);
        discount = Money::from_paisa(paisa).rounded_to_taka();
    } else if (in.discount_amount > 0) {
        discount = Money::from_double(in.discount_amount).value_or(Money{}).rounded_to_taka();
    }
    // A discount equal to the charges is allowed. With zero charges, any discount still above zero
    // after rounding is refused.
    if (discount > charges) fail("DISCOUNT_EXCEEDS_CHARGES");
    return discount;
}

std::string insert_patient(ActionContext& ctx, const NewPatientInput& p) {
    auto& tx = ctx.tx;
    const std::string& org = ctx.org_id();
    const std::optional<std::string> nid_digits = p.nid ? std::optional(compact_nid(*p.nid)) : std::nullopt;
    // The code and serial are drawn before the insert. If the insert fails, the transaction rolls
    // the counters back together with it.
    const std::string code = next_patient_code(tx, org);
    const std::string serial = next_registration_serial(tx, org);
    const auto normalized = [](const std::optional<std::string>& v) {
        return v ? std::optional(normalize_bd_phone(*v)) : std::nullopt;
    };
    db::Result r;
    try {
        // $15 is bound twice, so the typed NID is stored both as nid and as nid_or_birth_cert.
        // Blood group defaults to "UNKNOWN", and the raw phone is stored beside its normalised
        // form.
        r = tx.exec(
            "INSERT INTO patients (organization_id, patient_code, registration_serial, full_name, phone, "
            " normalized_phone, alternate_phone, email, gender, dob, age, blood_group, marital_status, occupation, "
            " nid, nid_or_birth_cert, address, guardian_name, emergency_contact_name, emergency_contact_phone, "
            " emergency_contact_relation, created_by) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10::date, $11::int, $12, $13, $14, $15, $15, $16, $17, "
            " $18, $19, $20, $21) RETURNING id",
            org, code, serial, p.full_name, p.phone, normalize_bd_phone(p.phone), normalized(p.alternate_phone),
            p.email, p.gender, p.dob, p.age, p.blood_group.value_or("UNKNOWN"), p.marital_status, p.occupation, p.nid,
            p.address, p.guardian_name, p.emergency_name, normalized(p.emergency_phone), p.emergency_relation,
            ctx.user_id());
    } catch (const db::DbError& e) {
        // patients_nid_key compares digits only: "1990-123-456" is "1990123456".
        if (is_duplicate_nid_violation(e)) fail("DUPLICATE_NID");
        // Only the duplicate-NID constraint is turned into a token; any other database error
        // propagates unchanged.
        throw;
    }
    const std::string id = r[0].str(0);
    // The identification record stores the NID with spaces and hyphens removed, not the text as
    // typed.
    if (nid_digits) save_nid_identification(tx, org, id, *nid_digits);
    if (p.address) save_present_address(tx, org, id, *p.address);
    // An emergency contact is saved only when a name is given; a missing relation becomes
    // "Guardian" and a missing phone an empty string.
    if (p.emergency_name)
        save_emergency_contact(tx, org, id, *p.emergency_name, p.emergency_relation.value_or("Guardian"),
                               normalized(p.emergency_phone).value_or(""));
    ctx.audit({"PATIENT", "CREATE", "patient", id, nullptr,
               {{"patient_code", code}, {"registration_serial", serial}, {"full_name", p.full_name},
                {"phone", p.phone}}});
    return id;
}

// The intake an earlier copy of this submission made, as that copy answered it.
std::optional<IntakeOutcome> earlier_submission(ActionContext& ctx, const IntakeInput& in) {
    // The submission lock is taken before the lookup, so concurrent copies of the same request id
    // are handled one after the other rather than both finding no episode.
    db::lock_submission(ctx.tx, "intake", ctx.org_id(), *in.request_id);
    // The open time is formatted as UTC with a trailing Z, so parse_iso_timestamp reads it back
    // with a zero offset. The column indices used below follow this SELECT list.
    const auto r = ctx.tx.exec(
        "SELECT e.patient_id, e.id, e.episode_number, v.id, v.visit_number, "
        " to_char(e.opened_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), i.id, "
        " (SELECT a.id FROM bed_assignments a WHERE a.visit_id = i.id ORDER BY a.assigned_at LIMIT 1), c.id, c.visit_id, "
        " (SELECT b.id FROM ot_bookings b JOIN patient_visits bv ON bv.id = b.visit_id WHERE bv.episode_id = e.id "
        "  ORDER BY b.created_at LIMIT 1) "
        "FROM patient_care_episodes e "
        "LEFT JOIN patient_visits v ON v.episode_id = e.id AND v.visit_type = 'OPD' "
        "LEFT JOIN patient_visits i ON i.episode_id = e.id AND i.visit_type = 'IPD' AND i.admission_type = 'IPD' "
        "LEFT JOIN critical_care_admissions c ON c.visit_id IN "
        " (SELECT cv.id FROM patient_visits cv WHERE cv.episode_id = e.id) "
        "WHERE e.organization_id = $1 AND e.request_id = $2::uuid",
        ctx.org_id(), *in.request_id);
    if (r.empty()) return std::nullopt;
    // Reusing a request id for a different existing patient is refused, while a request that
    // registered a new patient replays whatever patient it created.
    if (in.existing_patient_id && *in.existing_patient_id != r[0].str(0))
        throw ActionError("This request was already used for another intake.");
    IntakeOutcome out;
    out.patient_id = r[0].str(0);
    out.episode_id = r[0].str(1);
    out.episode_number = r[0].str(2);
    // A null OPD visit id means no OPD section was written, so the visit number is read only when
    // the id is present.
    if (!r[0].is_null(3)) {
        out.opd_visit_id = r[0].str(3);
        out.opd_visit_number = r[0].str(4);
    }
    const auto optional_at = [&](int column) {
        return r[0].is_null(column) ? std::nullopt : std::optional(r[0].str(column));
    };
    out.ipd_visit_id = optional_at(6);
    out.ipd_assignment_id = optional_at(7);
    out.critical_care_admission_id = optional_at(8);
    out.critical_care_visit_id = optional_at(9);
    out.ot_booking_id = optional_at(10);
    // An unreadable open time falls back to the default TimePoint rather than failing the replay.
    out.encounter_at = parse_iso_timestamp(r[0].str(5)).value_or(TimePoint{});
    return out;
}
}  // namespace

IntakeOutcome create_patient_intake_atomic(ActionContext& ctx, const IntakeInput& in) {
    IntakeOutcome out;
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // Validation runs before any lock or query and fills out.encounter_at from the input and the
    // current time. A message here returns with nothing written.
    if (auto message = intake_validation_error(in, now, out.encounter_at)) {
        out.refusal = std::move(message);
        return out;
    }
    // A replayed submission returns the earlier outcome without screening, checking or writing
    // anything again.
    if (in.request_id)
        if (auto earlier = earlier_submission(ctx, in)) return *earlier;

    auto& tx = ctx.tx;
    const std::string& org = ctx.org_id();
    const bool is_new = !in.existing_patient_id;
    std::optional<DuplicateResult> overridden;
    // Only new patients are screened. A blocking match refuses with the warning JSON unless the
    // desk chose to bypass it. In that case the result is kept for the override audit written once
    // the patient id exists.
    if (is_new) {
        DuplicateResult found = detect_duplicate_patients(tx, duplicate_input(org, in.patient));
        if (found.blocks_registration()) {
            if (!in.bypass_duplicate_warning) {
                out.refusal = "Potential duplicate patient detected.";
                out.duplicate_warning = found.to_json();
                return out;
            }
            overridden = std::move(found);
        }
    } else {
        require_existing_patient(tx, org, *in.existing_patient_id);
    }

    // One statement each: the first refusal in section order is the one the desk reads.
    Money charges = check_opd_references(tx, org, in.opd);
    charges += ipd_initial_charge(ctx, in.ipd);
    charges += critical_care_initial_charge(ctx, in.critical_care);
    charges += ot_initial_charge(in.ot);
    check_referral_agent(tx, org, in.referral_agent_id);
    if (in.ipd.enabled) check_referral_agent(tx, org, in.ipd.referral_agent_id);
    // The episode records the top-level referral agent, or the IPD section's agent when there is
    // no top-level one and IPD is enabled.
    const std::optional<std::string> episode_agent =
        in.referral_agent_id ? in.referral_agent_id : (in.ipd.enabled ? in.ipd.referral_agent_id : std::nullopt);
    // The discount is checked against the summed charges before any insert.
    const Money discount = admission_discount(in, charges);

    out.patient_id = is_new ? insert_patient(ctx, in.patient) : *in.existing_patient_id;
    if (overridden) {
        ctx.audit({"PATIENT", "OVERRIDE", "duplicate_warning", out.patient_id, overridden->to_json(),
                   {{"patient_id", out.patient_id},
                    {"overridden_by", ctx.user_id()},
                    {"overridden_by_email", ctx.session.email},
                    {"confidence", overridden->confidence()}}});
    }

    const std::string encounter_at = format_iso_utc(out.encounter_at);
    // The stored percentage is rounded to two decimals, for example 12.3456 becomes 1234.56, which
    // rounds to 1235 and gives 12.35. No discount stores 0.
    const double percentage = in.discount_percentage > 0 ? std::round(in.discount_percentage * 100) / 100 : 0;
    out.episode_number = next_episode_number(tx, org);
    // The request id is stored on the episode so earlier_submission can find this intake if the
    // same submission arrives again. The discount reason is kept only when the discount is above
    // zero.
    out.episode_id = tx.exec(
                           "INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number, opened_at, "
                           " referral_agent_id, admission_discount_amount, admission_discount_percentage, "
                           " admission_discount_reason, created_by, request_id) "
                           "VALUES ($1, $2, $3, $4::timestamptz, $5::uuid, $6, $7, $8, $9, $10::uuid) RETURNING id",
                           org, out.patient_id, out.episode_number, encounter_at, episode_agent, discount,
                           percentage, discount > Money{} ? in.discount_reason : std::nullopt, ctx.user_id(),
                           in.request_id)[0]
                         .str(0);

    // Only the top-level agent gets a referral attribution here; an agent given only on the IPD
    // section does not.
    if (in.referral_agent_id)
        referrals::attribute_referral(tx, org,
                                      {.patient_id = out.patient_id,
                                       .agent_id = *in.referral_agent_id,
                                       .assigned_by = ctx.user_id(),
                                       .notes = "Attributed during patient registration"});

    if (in.opd.enabled) {
        // The visit number comes from the OPD counter for today's Dhaka day.
        out.opd_visit_number = generate_visit_number(tx, org, "OPD");
        out.opd_visit_id = tx.exec(
                                 "INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, "
                                 " visit_type, status, department_id, doctor_id, chief_complaint, priority, "
                                 " admitted_at, created_by) "
                                 "VALUES ($1, $2, $3, $4, 'OPD', 'ACTIVE', $5::uuid, $6::uuid, $7, $8, "
                                 " $9::timestamptz, $10) RETURNING id",
                                 org, out.patient_id, out.episode_id, *out.opd_visit_number, in.opd.department_id,
                                 in.opd.doctor_id, in.opd.chief_complaint, in.opd.priority, encounter_at,
                                 ctx.user_id())[0]
                               .str(0);
        ctx.audit({"APPOINTMENT", "CREATE", "visit", *out.opd_visit_id, nullptr,
                   {{"visit_number", *out.opd_visit_number}, {"visit_type", "OPD"}, {"patient_id", out.patient_id}}});
    }
    // The shared episode context carries only the top-level referral agent, not the IPD section's.
    const IntakeEpisode episode{out.patient_id, out.episode_id, out.encounter_at, in.referral_agent_id};
    if (in.ipd.enabled) {
        const auto admitted = admit_intake_ipd(ctx, in.ipd, episode);
        out.ipd_visit_id = admitted.visit_id;
        out.ipd_assignment_id = admitted.assignment_id;
    }
    if (in.critical_care.enabled) {
        const auto admitted = admit_intake_critical_care(ctx, in.critical_care, episode);
        out.critical_care_admission_id = admitted.admission_id;
        out.critical_care_visit_id = admitted.visit_id;
    }
    if (in.ot.enabled) {
        // The theatre booking is anchored to the IPD visit, else the OPD visit, else the
        // critical-care visit. It gets an empty anchor when no other section was written.
        const auto anchor = out.ipd_visit_id       ? out.ipd_visit_id
                            : out.opd_visit_id     ? out.opd_visit_id
                                                   : out.critical_care_visit_id;
        out.ot_booking_id = book_intake_ot(ctx, in.ot, episode, anchor);
    }
    // The closing audit records whether a duplicate warning was overridden along with the discount
    // and the episode's agent.
    ctx.audit({"PATIENT", "CREATE", "patient_care_episode", out.episode_id, nullptr,
               {{"episode_number", out.episode_number},
                {"patient_id", out.patient_id},
                {"opd_visit_number", out.opd_visit_number ? Json(*out.opd_visit_number) : Json(nullptr)},
                {"admission_discount_amount", discount.to_double()},
                {"admission_discount_percentage", percentage},
                {"referral_agent_id", episode_agent ? Json(*episode_agent) : Json(nullptr)},
                {"duplicate_override", overridden.has_value()}}});
    return out;
}

}  // namespace vhms::patients
