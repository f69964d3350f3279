/*
 * Prices and writes the IPD, critical-care and OT parts of a patient intake inside the caller's
 * transaction, ctx.tx. The *_initial_charge functions check the referenced department, doctor and
 * unit rows and return each section's charge; for IPD, this fetches the chosen bed or cabin
 * through inpatient::lock_unit. The admit_* functions and book_intake_ot then create visits,
 * claims and bookings on the IntakeEpisode, delegating to the inpatient, critical-care, referral
 * and theatre modules. Refusals are thrown as ActionError carrying a token that intake_error_text
 * turns into desk text.
 */
#include "modules/patients/intake_sections.hpp"

#include <chrono>

#include "core/args.hpp"
#include "core/text.hpp"
#include "modules/critical_care/care_procedures.hpp"
#include "modules/critical_care/care_rules.hpp"
#include "modules/inpatient/bed_claims.hpp"
#include "modules/patients/diagnoses.hpp"
#include "modules/patients/encounters.hpp"
#include "modules/referrals/attributions.hpp"
#include "modules/theatre/ot_booking.hpp"

namespace vhms::patients {
namespace {
// Each OT booking lasts 150 minutes, that is, two and a half hours from its start.
constexpr std::chrono::minutes kOtSlot{150};

// This always throws, so no code after a fail call runs.
[[noreturn]] void fail(const std::string& token) { throw ActionError(token); }

// A non-UUID id returns false without querying, so a malformed id reads as not found. The match is
// restricted to the caller's organisation and to active rows.
bool active_row(ActionContext& ctx, const char* table, const std::string& id) {
    return args::is_uuid(id) && !ctx.tx
                                     .exec(std::string("SELECT 1 FROM ") + table +
                                               " WHERE id = $1::uuid AND organization_id = $2 AND is_active",
                                           id, ctx.org_id())
                                     .empty();
}

// An absent id passes, because department and doctor are optional. Only a present id that is not
// an active row of the organisation is refused with the token.
void require_active(ActionContext& ctx, const char* table, const std::optional<std::string>& id, const char* token) {
    if (id && !active_row(ctx, table, *id)) fail(token);
}

// A bed takes precedence when both are set. With neither, the result is a cabin with an empty id;
// intake_validation_error refuses an enabled IPD section in that state.
inpatient::UnitRef ipd_unit(const IpdInput& ipd) {
    return ipd.bed_id ? inpatient::UnitRef{inpatient::UnitKind::Bed, *ipd.bed_id}
                      : inpatient::UnitRef{inpatient::UnitKind::Cabin, ipd.cabin_id.value_or("")};
}
}  // namespace

Money ipd_initial_charge(ActionContext& ctx, const IpdInput& ipd) {
    // A disabled section costs nothing, and none of its references are checked.
    if (!ipd.enabled) return {};
    require_active(ctx, "departments", ipd.department_id, "IPD_DEPARTMENT_NOT_FOUND");
    require_active(ctx, "doctors", ipd.doctor_id, "IPD_DOCTOR_NOT_FOUND");
    const auto unit = ipd_unit(ipd);
    const auto locked = inpatient::lock_unit(ctx.tx, ctx.org_id(), unit);
    // The token is the unit kind's table token followed by "_NOT_FOUND", so the desk message names
    // a bed or a cabin to match the kind of unit requested.
    if (!locked) fail(std::string(inpatient::table_of(unit.kind).token) + "_NOT_FOUND");
    // The IPD charge is the locked unit's displayed rate.
    return locked->displayed_rate;
}

Money critical_care_initial_charge(ActionContext& ctx, const CriticalCareInput& cc) {
    if (!cc.enabled) return {};
    require_active(ctx, "doctors", cc.doctor_id, "CRITICAL_CARE_DOCTOR_NOT_FOUND");
    // A missing or non-UUID unit id is refused before any query runs. The unit lookup only matches
    // id and organisation; it does not check is_active.
    if (!args::is_uuid(cc.unit_id.value_or(""))) fail("CRITICAL_CARE_UNIT_NOT_FOUND");
    const auto r = ctx.tx.exec("SELECT daily_charge FROM critical_care_units WHERE id = $1::uuid AND organization_id = $2",
                               *cc.unit_id, ctx.org_id());
    if (r.empty()) fail("CRITICAL_CARE_UNIT_NOT_FOUND");
    // A daily charge that Money::parse cannot read becomes a zero charge rather than an error.
    return Money::parse(r[0].str(0)).value_or(Money{});
}

Money ot_initial_charge(const OtInput& ot) {
    if (!ot.enabled) return {};
    // An unset charge is priced at 6000, and a value that from_double rejects becomes zero.
    return Money::from_double(ot.estimated_charge.value_or(6000)).value_or(Money{});
}

IpdAdmitted admit_intake_ipd(ActionContext& ctx, const IpdInput& ipd, const IntakeEpisode& episode) {
    const std::string diagnosis = ipd.provisional_diagnosis.value_or("");
    // The ward takes any open casualty case over, as an admission on the IPD console does.
    close_emergency_visits(ctx, episode.patient_id, "ADMITTED_IPD");
    const auto visit = open_ipd_visit(ctx, {episode.patient_id, ipd.doctor_id, diagnosis, "IPD", std::nullopt,
                                            ipd.department_id, std::nullopt, episode.episode_id,
                                            format_iso_utc(episode.encounter_at)});
    // The section's referral agent takes precedence over the request's. With neither, no referral
    // is attributed.
    if (const auto agent = ipd.referral_agent_id ? ipd.referral_agent_id : episode.referral_agent_id)
        referrals::attribute_referral(ctx.tx, ctx.org_id(),
                                      {.patient_id = episode.patient_id,
                                       .visit_id = visit.id,
                                       .agent_id = *agent,
                                       .assigned_by = std::string(ctx.user_id()),
                                       .notes = "Attributed during patient intake admission"});
    // The unit is claimed after the visit exists, because the claim records visit.id.
    const auto claimed = inpatient::claim(ctx.tx, {ctx.org_id(), ctx.user_id()},
                                          {ipd_unit(ipd), episode.patient_id, visit.id, std::nullopt, std::nullopt,
                                           std::nullopt});
    // A diagnosis row is written only for 2 or more characters. A shorter text still reaches the
    // visit through open_ipd_visit.
    if (text::utf8_length(diagnosis) >= 2)
        record_diagnosis(ctx, episode.patient_id, visit.id, diagnosis, "PROVISIONAL");
    ctx.audit({"IPD", "CREATE", "admission", visit.id, nullptr,
               {{"visit_number", visit.visit_number},
                {"unit_number", claimed.unit_number},
                {"daily_charge", claimed.daily_charge.to_double()},
                {"source", "patient_intake"}}});
    return {visit.id, claimed.assignment_id};
}

CriticalCareAdmitted admit_intake_critical_care(ActionContext& ctx, const CriticalCareInput& cc,
                                                const IntakeEpisode& episode) {
    critical_care::AdmissionInput in;
    in.patient_id = episode.patient_id;
    in.unit_id = cc.unit_id.value_or("");
    // The bed number is normalised before admission, so the critical-care module receives it in
    // its own form.
    in.bed_number = critical_care::normalized_bed_number(cc.bed_number.value_or(""));
    in.initial_diagnosis = cc.initial_diagnosis.value_or("");
    in.ventilator_required = cc.ventilator_required;
    in.episode_id = episode.episode_id;
    in.doctor_id = cc.doctor_id;
    in.admitted_at = format_iso_utc(episode.encounter_at);
    in.intake_bed_rule = true;
    std::string id;
    // Only an error starting with "BED_UNAVAILABLE" is remapped, so that it shows the Critical
    // Care bed text instead of the ward bed text. Every other ActionError is rethrown unchanged.
    try {
        id = critical_care::admit_critical_care_atomic(ctx, in);
    } catch (const ActionError& e) {
        // The unit's bed is taken: the desk's own text for a critical-care bed, not a ward bed's.
        if (std::string_view(e.what()).starts_with("BED_UNAVAILABLE")) fail("CRITICAL_CARE_BED_NOT_VACANT");
        throw;
    }
    // The admission creates its own visit, so its id is read back from the admission row so the
    // caller has both ids.
    const auto visit = ctx.tx.exec("SELECT visit_id FROM critical_care_admissions WHERE id = $1::uuid", id);
    return {id, visit[0].str(0)};
}

std::string book_intake_ot(ActionContext& ctx, const OtInput& ot, const IntakeEpisode& episode,
                           const std::optional<std::string>& anchor_visit_id) {
    const std::string procedure = ot.procedure_name.value_or("General Surgery / Procedure");
    // The start falls back to the encounter time both when no start was sent and when the sent
    // text does not parse.
    const TimePoint start = ot.scheduled_start ? parse_iso_timestamp(*ot.scheduled_start).value_or(episode.encounter_at)
                                               : episode.encounter_at;
    std::string visit_id;
    // With an anchor visit, the booking attaches to it and no surgery visit is opened.
    if (anchor_visit_id) {
        visit_id = *anchor_visit_id;
    } else {
        // Only a surgeon of the organisation becomes the visit's doctor; the booking refuses any other.
        const bool own_surgeon = ot.surgeon_id && args::is_uuid(*ot.surgeon_id) &&
                                 !ctx.tx
                                      .exec("SELECT 1 FROM doctors WHERE id = $1::uuid AND organization_id = $2",
                                            *ot.surgeon_id, ctx.org_id())
                                      .empty();
        // The visit title falls back to "Surgical Procedure", while the booking's procedure name
        // falls back to "General Surgery / Procedure".
        visit_id = open_surgery_visit(ctx, {episode.patient_id, episode.episode_id,
                                            own_surgeon ? ot.surgeon_id : std::nullopt,
                                            "Operation Theatre - " + ot.procedure_name.value_or("Surgical Procedure"),
                                            format_iso_utc(episode.encounter_at)})
                       .id;
    }
    theatre::BookingRequest booking;
    booking.visit_id = visit_id;
    booking.room_id = ot.room_id;
    booking.surgeon_id = ot.surgeon_id;
    booking.procedure_name = procedure;
    // The start is floored to whole seconds and the end is start plus 150 minutes; for example,
    // 10:00:00.7 books 10:00:00 to 12:30:00.
    booking.start = std::chrono::floor<std::chrono::seconds>(start);
    booking.end = *booking.start + kOtSlot;
    booking.anesthesia_type = text::ascii_upper(ot.anesthesia_type);
    // This uses the same price as ot_initial_charge: the sent charge, or 6000 when none was sent.
    booking.charge = ot_initial_charge(ot);
    return theatre::book_ot_slot(ctx, booking);
}

}  // namespace vhms::patients
