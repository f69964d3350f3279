/*
 * Seeds the hospital organisation with a demo ICU and CCU, links their unlinked beds, and admits
 * one demo patient to bed CCU-01, all in one transaction committed at the end. A unit is inserted
 * only when its type is missing. The admission happens only when the patient exists with no bed
 * assignment and CCU-01 is vacant, so a rerun adds nothing.
 */
#include "core/hospital_profile.hpp"
#include "modules/critical_care/care_procedures.hpp"
#include "modules/critical_care/critical_care_module.hpp"

namespace vhms::critical_care {
namespace {
struct DemoUnit {
    const char* name;
    const char* type;
    const char* charge;
};
// The charges are text, cast to numeric inside the insert.
constexpr DemoUnit kUnits[] = {{"Main Medical ICU", "ICU", "8000"}, {"Cardiac Care Unit", "CCU", "7000"}};

constexpr const char* kDemoPatient = "d0000000-0000-4000-8000-000000000006";

void seed_units(db::Transaction& tx, const std::string& org) {
    for (const auto& u : kUnits) {
        tx.exec(
            "INSERT INTO critical_care_units (organization_id, unit_name, unit_type, floor, total_beds, daily_charge) "
            "SELECT $1, $2, $3, '6th Floor', 4, $4::numeric WHERE NOT EXISTS "
            "(SELECT 1 FROM critical_care_units WHERE organization_id = $1 AND unit_type = $3)",
            org, u.name, u.type, u.charge);
        // Links each unlinked bed whose number starts with "<type>-" to the active unit of that
        // type, for example "ICU-02" to the ICU. A bed that already has a unit keeps it.
        tx.exec(
            "UPDATE beds b SET critical_care_unit_id = u.id FROM critical_care_units u "
            "WHERE b.organization_id = $1 AND u.organization_id = $1 AND u.unit_type = $2 AND u.is_active "
            " AND b.critical_care_unit_id IS NULL AND b.bed_number LIKE $2 || '-%'",
            org, u.type);
    }
}

void seed_admission(ActionContext& ctx) {
    // The patient row must exist and have no bed_assignments row at all, current or past.
    const bool free_patient =
        !ctx.tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid", kDemoPatient).empty() &&
        ctx.tx.exec("SELECT 1 FROM bed_assignments WHERE patient_id = $1::uuid", kDemoPatient).empty();
    const auto unit = ctx.tx.exec(
        "SELECT u.id FROM critical_care_units u JOIN beds b ON b.critical_care_unit_id = u.id "
        "WHERE u.organization_id = $1 AND u.unit_type = 'CCU' AND b.bed_number = 'CCU-01' AND b.status = 'VACANT'",
        ctx.org_id());
    if (!free_patient || unit.empty()) return;
    AdmissionInput in;
    in.patient_id = kDemoPatient;
    in.unit_id = unit[0].str(0);
    in.bed_number = "CCU-01";
    in.initial_diagnosis = "Acute inferior wall myocardial infarction";
    // This uses the same procedure as the admit action. If it throws, the exception passes
    // tx.commit(), so the seeded units are not committed either.
    admit_critical_care_atomic(ctx, in);
}
}  // namespace

void seed_critical_care_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    seed_units(tx, org);
    const Session system;
    const auth::ClientInfo client{"", "seed-demo"};
    // The context wraps the same transaction as the unit seeding, with a default Session and a
    // client labelled "seed-demo".
    ActionContext ctx(system, org, tx, client);
    seed_admission(ctx);
    tx.commit();
}

}  // namespace vhms::critical_care
