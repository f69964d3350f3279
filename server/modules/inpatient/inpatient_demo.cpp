/*
 * Fills the hospital's organisation with demo bed types, wards, beds and cabins, then admits a few
 * demo patients through the board's own admission procedure. Everything runs in one transaction
 * that is committed at the end. The unit inserts skip rows that already exist, and a stay is
 * skipped when its unit is not free or its patient is missing or already assigned, so a second run
 * adds nothing. Two vacant beds are then set to CLEANING and MAINTENANCE.
 */
#include "core/hospital_profile.hpp"
#include "modules/inpatient/board_procedures.hpp"
#include "modules/inpatient/inpatient_module.hpp"

namespace vhms::inpatient {
namespace {
// Each ward's beds are numbered prefix plus first, first+1, and so on, count beds in all.
struct DemoWard {
    const char* name;
    const char* ward_type;
    const char* floor;
    const char* bed_type;
    const char* prefix;
    int first, count;
};

// The bed types named here must match the names in kBedTypes, because the bed insert joins on
// them. For example, "ICU-0" with first 1 and count 4 gives ICU-01 to ICU-04.
constexpr DemoWard kWards[] = {
    {"General Male Ward", "GENERAL", "2nd Floor", "General Bed", "MW-", 101, 10},
    {"General Female Ward", "GENERAL", "3rd Floor", "General Bed", "FW-", 201, 8},
    {"Post-Operative Ward", "GENERAL", "4th Floor", "Post-Op Bed", "PO-", 301, 4},
    {"Intensive Care Unit (ICU)", "ICU", "6th Floor", "ICU High-Dependency", "ICU-0", 1, 4},
    {"Coronary Care Unit (CCU)", "CCU", "6th Floor", "CCU Cardiac Bed", "CCU-0", 1, 4},
};

// The rates are text and are cast to numeric on insert; each seeded bed copies its type's rate.
constexpr std::pair<const char*, const char*> kBedTypes[] = {
    {"General Bed", "1200"}, {"Post-Op Bed", "1800"}, {"ICU High-Dependency", "5000"}, {"CCU Cardiac Bed", "4500"}};

struct DemoCabin {
    const char* number;
    const char* type;
    const char* rate;
    const char* amenities;
};

// All cabins are seeded on the same floor, which the insert writes as a literal.
constexpr DemoCabin kCabins[] = {
    {"CAB-501", "AC_DELUXE", "2500", "Split AC, TV, Attendant Bed, Attached Bath"},
    {"CAB-502", "AC_DELUXE", "2500", "Split AC, TV, Attendant Bed, Attached Bath"},
    {"CAB-503", "VIP_SUITE", "4500", "Split AC, Smart TV, Sofa, Fridge, Attached Bath"},
    {"CAB-504", "VIP_SUITE", "4500", "Split AC, Smart TV, Sofa, Fridge, Attached Bath"},
    {"CAB-505", "NON_AC_STANDARD", "1500", "Ceiling Fan, Attendant Bed, Attached Bath"},
    {"CAB-506", "NON_AC_STANDARD", "1500", "Ceiling Fan, Attendant Bed, Attached Bath"},
};

// Demo patients in their units, admitted through the board's own transaction.
struct DemoStay {
    const char* patient_id;
    UnitKind kind;
    const char* number;
    const char* reason;
};

// Each number must be one the seed creates; for example, MW-103 falls in MW-101 to MW-110 and
// ICU-02 in ICU-01 to ICU-04.
constexpr DemoStay kStays[] = {
    {"d0000000-0000-4000-8000-000000000001", UnitKind::Bed, "MW-103", "Community-acquired pneumonia"},
    {"d0000000-0000-4000-8000-000000000003", UnitKind::Bed, "FW-202", "Dengue fever with thrombocytopenia"},
    {"d0000000-0000-4000-8000-000000000004", UnitKind::Bed, "ICU-02", "Acute exacerbation of COPD"},
    {"d0000000-0000-4000-8000-000000000002", UnitKind::Cabin, "CAB-502", "Elective laparoscopic cholecystectomy"},
};

void seed_units(db::Transaction& tx, const std::string& org) {
    // ON CONFLICT on the organisation and name leaves an existing type and its rate untouched.
    for (const auto& [name, rate] : kBedTypes)
        tx.exec(
            "INSERT INTO bed_types (organization_id, name, daily_rate) VALUES ($1, $2, $3::numeric) "
            "ON CONFLICT (organization_id, name) DO NOTHING",
            org, name, rate);
    for (const auto& w : kWards) {
        // The ward's total_beds is set to its count.
        tx.exec(
            "INSERT INTO wards (organization_id, name, ward_type, floor_number, total_beds) "
            "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (organization_id, name) DO NOTHING",
            org, w.name, w.ward_type, w.floor, w.count);
        for (int i = 0; i < w.count; ++i)
            tx.exec(
                "INSERT INTO beds (organization_id, ward_id, bed_type_id, bed_type, bed_number, daily_rate) "
                "SELECT $1, w.id, t.id, t.name, $4, t.daily_rate FROM wards w, bed_types t "
                "WHERE w.organization_id = $1 AND w.name = $2 AND t.organization_id = $1 AND t.name = $3 "
                "AND NOT EXISTS (SELECT 1 FROM beds WHERE organization_id = $1 AND bed_number = $4 AND is_active)",
                org, w.name, w.bed_type, w.prefix + std::to_string(w.first + i));
    }
    for (const auto& c : kCabins)
        tx.exec(
            "INSERT INTO cabins (organization_id, cabin_number, cabin_type, floor_number, daily_rate, amenities) "
            "SELECT $1, $2, $3, '5th Floor', $4::numeric, $5 WHERE NOT EXISTS "
            "(SELECT 1 FROM cabins WHERE organization_id = $1 AND cabin_number = $2 AND is_active)",
            org, c.number, c.type, c.rate, c.amenities);
}

void seed_stays(ActionContext& ctx) {
    for (const auto& s : kStays) {
        const bool bed = s.kind == UnitKind::Bed;
        // Only an active unit in the VACANT state is used; an occupied or retired unit skips the
        // stay.
        const auto unit = ctx.tx.exec(bed ? "SELECT id FROM beds WHERE organization_id = $1 AND bed_number = $2 AND "
                                            "is_active AND status = 'VACANT'"
                                          : "SELECT id FROM cabins WHERE organization_id = $1 AND cabin_number = $2 "
                                            "AND is_active AND status = 'VACANT'",
                                      ctx.org_id(), s.number);
        const bool patient_ready =
            !ctx.tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid", s.patient_id).empty() &&
            ctx.tx.exec("SELECT 1 FROM bed_assignments WHERE patient_id = $1::uuid", s.patient_id).empty();
        if (unit.empty() || !patient_ready) continue;
        AdmissionInput in;
        in.patient_id = s.patient_id;
        in.unit = {s.kind, unit[0].str(0)};
        in.chief_complaint = s.reason;
        in.doctor_name = "Dr. Inpatient Consultant";
        // No visit or charge is given, so the procedure reuses or opens an IPD visit and claims
        // the unit at its displayed rate.
        admit_patient_to_bed_atomic(ctx, in);
    }
    // One bed waiting for housekeeping and one under repair, as a working ward has.
    ctx.tx.exec(
        "UPDATE beds SET status = 'CLEANING' WHERE organization_id = $1 AND bed_number = 'MW-105' "
        "AND status = 'VACANT'",
        ctx.org_id());
    ctx.tx.exec(
        "UPDATE beds SET status = 'MAINTENANCE' WHERE organization_id = $1 AND bed_number = 'FW-208' "
        "AND status = 'VACANT'",
        ctx.org_id());
}
}  // namespace

void seed_inpatient_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    // One transaction covers the units and the stays, so a failure anywhere leaves nothing seeded.
    db::Transaction tx(owner, org);
    seed_units(tx, org);
    const Session system;
    const auth::ClientInfo client{"", "seed-demo"};
    // The stays need an action context because the admission procedure reads the organisation and
    // user from it and writes audit records.
    ActionContext ctx(system, org, tx, client);
    seed_stays(ctx);
    // The commit happens here only, after all inserts and admissions have run.
    tx.commit();
}

}  // namespace vhms::inpatient
