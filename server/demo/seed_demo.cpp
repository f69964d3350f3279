/*
 * Seeds the demo data on an owner connection by calling each module's seeder in a fixed sequence.
 * The organisation is ensured first, under the id and name from the hospital profile. The billing
 * demo must follow the module seeders before it, and the commission demo comes last. Any seeder's
 * exception propagates, so a failure stops the calls after it and no completion is logged.
 */
#include "demo/seed_demo.hpp"

#include "auth/accounts.hpp"
#include "core/hospital_profile.hpp"
#include "core/log.hpp"
#include "modules/billing/billing_module.hpp"
#include "modules/critical_care/critical_care_module.hpp"
#include "modules/emergency/emergency_module.hpp"
#include "modules/theatre/theatre_module.hpp"
#include "modules/diagnostics/diagnostics_module.hpp"
#include "modules/finance/finance_module.hpp"
#include "modules/inpatient/inpatient_module.hpp"
#include "modules/ipd/ipd_module.hpp"
#include "modules/outpatient/outpatient_module.hpp"
#include "modules/patients/patients_module.hpp"
#include "modules/referrals/referrals_module.hpp"

namespace vhms {

void seed_demo(db::Connection& owner) {
    // Uses the same organisation id and profile name as create-user, so demo records and accounts
    // created later share one organisation.
    auth::ensure_organization(owner, hospital_organization_id(), hospital_profile().at("name").get<std::string>());
    outpatient::seed_outpatient_demo(owner);
    patients::seed_patients_demo(owner);
    diagnostics::seed_diagnostics_demo(owner);
    finance::seed_finance_demo(owner);
    inpatient::seed_inpatient_demo(owner);
    ipd::seed_ipd_demo(owner);
    referrals::seed_referrals_demo(owner);
    critical_care::seed_critical_care_demo(owner);
    emergency::seed_emergency_demo(owner);
    theatre::seed_theatre_demo(owner);
    // After the ledger's own demo, which seeds its vouchers only into an empty journal.
    billing::seed_billing_demo(owner);
    referrals::seed_commission_demo(owner);
    // Logged only when every seeder above has returned without throwing.
    log::info("demo.seeded", {{"organization", hospital_organization_id()}});
}

}  // namespace vhms
