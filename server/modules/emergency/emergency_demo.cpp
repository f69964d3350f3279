/*
 * Seeds three open emergency visits, one per triage colour, for the hospital organisation, using
 * the patient helpers the desk uses. It returns early if the organisation already has any
 * emergency visit, open or closed, so running it again adds nothing.
 */
#include "core/hospital_profile.hpp"
#include "modules/emergency/emergency_module.hpp"
#include "modules/emergency/triage.hpp"
#include "modules/patients/encounters.hpp"

namespace vhms::emergency {
namespace {
struct DemoCase {
    const char* name;  // nullptr: an unknown arrival
    const char* triage;
    const char* complaint;
};
constexpr DemoCase kCases[] = {
    {nullptr, "RED", "Road traffic accident, unconscious, bleeding scalp laceration"},
    {"Rafiqul Islam", "YELLOW", "Severe abdominal pain with vomiting since morning"},
    {"Mousumi Akter", "GREEN", "Minor hand laceration from kitchen knife"},
};
}  // namespace

void seed_emergency_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    if (!tx.exec("SELECT 1 FROM patient_visits WHERE organization_id = $1 AND visit_type = 'EMERGENCY' LIMIT 1", org)
             .empty())
        return;
    // A default Session and a client tagged seed-demo build the ActionContext that the patient
    // helpers require.
    const Session system;
    const auth::ClientInfo client{"", "seed-demo"};
    ActionContext ctx(system, org, tx, client);
    for (const auto& c : kCases) {
        const auto patient =
            patients::create_temporary_patient(ctx, c.name ? std::optional<std::string>(c.name) : std::nullopt);
        // value() cannot throw for the fixed colours in kCases.
        const auto triage = triage_of(c.triage).value();
        patients::open_emergency_visit(ctx, {patient.id, triage.triage_priority, triage.priority, c.complaint, std::nullopt});
    }
    // Nothing is committed unless every case was created.
    tx.commit();
}

}  // namespace vhms::emergency
