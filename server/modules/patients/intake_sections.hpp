#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"
#include "core/money.hpp"
#include "modules/patients/intake_input.hpp"

// The intake's IPD, critical-care and OT sections, each through the module that owns its records
// and inside the intake's transaction. Refusals throw ActionError whose text carries the token
// the desk's table turns into its message.
namespace vhms::patients {

// What the sections hang their records on.
struct IntakeEpisode {
    std::string patient_id, episode_id;
    TimePoint encounter_at{};
    std::optional<std::string> referral_agent_id;  // the request's
};

// The initial charge of each section as the server prices it, read before anything is written
// (the IPD unit and its department and doctor are checked here).
Money ipd_initial_charge(ActionContext& ctx, const IpdInput& ipd);
Money critical_care_initial_charge(ActionContext& ctx, const CriticalCareInput& cc);
Money ot_initial_charge(const OtInput& ot);

struct IpdAdmitted {
    std::string visit_id, assignment_id;
};
// A new IPD visit in the episode at the encounter time, the unit claimed at its displayed rate,
// the provisional diagnosis as the visit's complaint and a diagnosis row, the referrer (the
// section's, else the request's) attributed to the visit.
IpdAdmitted admit_intake_ipd(ActionContext& ctx, const IpdInput& ipd, const IntakeEpisode& episode);

struct CriticalCareAdmitted {
    std::string admission_id, visit_id;
};
CriticalCareAdmitted admit_intake_critical_care(ActionContext& ctx, const CriticalCareInput& cc,
                                                const IntakeEpisode& episode);

// The theatre booked on `anchor_visit_id`, else on a new SURGERY visit of the episode; starts at
// the given time, else the encounter time, and lasts two and a half hours.
std::string book_intake_ot(ActionContext& ctx, const OtInput& ot, const IntakeEpisode& episode,
                           const std::optional<std::string>& anchor_visit_id);

}  // namespace vhms::patients
