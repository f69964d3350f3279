/*
 * Seeds a fixed set of demo patients into the hospital's organisation in one transaction. Each
 * patient gets its main row first, then its companion identity, address and emergency-contact rows
 * through the store helpers. Patients whose id already exists are skipped, so repeated runs add
 * nothing twice.
 */
#include "core/bd_phone.hpp"
#include "core/hospital_profile.hpp"
#include "modules/patients/numbering.hpp"
#include "modules/patients/patient_rules.hpp"
#include "modules/patients/patient_store.hpp"
#include "modules/patients/patients_module.hpp"

namespace vhms::patients {
namespace {
// One seed entry. Each entry gives either a date of birth or an age; the fourth entry gives only
// an age.
struct DemoPatient {
    const char* id;
    const char* full_name;
    const char* gender;
    const char* phone;
    std::optional<std::string> dob;
    std::optional<int> age;
    const char* blood_group;
    std::optional<std::string> nid;
    const char* address;
    std::optional<std::string> emergency_name, emergency_relation, emergency_phone, guardian_name;
};

// Fixed ids make the seed repeatable: a patient already there is left as it is.
const DemoPatient kDemoPatients[] = {
    {"d0000000-0000-4000-8000-000000000001", "Md. Rahim Uddin", "MALE", "01711000001", "1985-03-12", {}, "O+",
     "1990123456", "House 12, Road 5, Dhanmondi, Dhaka", "Fatema Begum", "Spouse", "01811000001", {}},
    {"d0000000-0000-4000-8000-000000000002", "Fatema Begum", "FEMALE", "01811000001", "1988-07-04", {}, "B+", {},
     "House 12, Road 5, Dhanmondi, Dhaka", "Md. Rahim Uddin", "Spouse", "01711000001", {}},
    {"d0000000-0000-4000-8000-000000000003", "Nusrat Jahan", "FEMALE", "01911000002", "1996-11-20", {}, "A+",
     "19962695412345678", "Flat 4B, Mirpur 10, Dhaka", "Jahangir Alam", "Father", "01911000020", {}},
    {"d0000000-0000-4000-8000-000000000004", "Abdul Karim", "MALE", "01511000003", {}, 67, "AB+", {},
     "Village Char Kukri, Bhola", "Rafiq Karim", "Son", "01511000030", {}},
    {"d0000000-0000-4000-8000-000000000005", "Sadia Islam", "FEMALE", "01611000004", "2018-02-14", {}, "UNKNOWN", {},
     "Sector 7, Uttara, Dhaka", "Shafiqul Islam", "Father", "01611000004", "Shafiqul Islam"},
    {"d0000000-0000-4000-8000-000000000006", "Tanvir Hasan", "MALE", "01311000005", "1992-05-30", {}, "B-", {},
     "Agrabad, Chattogram", {}, {}, {}, {}},
};
}  // namespace

void seed_patients_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    for (const auto& p : kDemoPatients) {
        // Existence is checked by id alone, before any number is drawn, so a skipped patient
        // consumes no patient code or registration serial.
        if (!tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid", p.id).empty()) continue;
        const std::string code = next_patient_code(tx, org);
        const std::string serial = next_registration_serial(tx, org);
        // Normalised once, so the patients row and the contact row store the same phone form.
        const std::optional<std::string> emergency_phone =
            p.emergency_phone ? std::optional(normalize_bd_phone(*p.emergency_phone)) : std::nullopt;
        // $12 is bound to both nid and nid_or_birth_cert, so the two columns start equal.
        tx.exec(
            "INSERT INTO patients (id, organization_id, patient_code, registration_serial, full_name, phone, "
            " normalized_phone, gender, dob, age, blood_group, nid, nid_or_birth_cert, address, guardian_name, "
            " emergency_contact_name, emergency_contact_phone, emergency_contact_relation) "
            "VALUES ($1::uuid, $2, $3, $4, $5, $6, $7, $8, $9::date, $10::int, $11, $12, $12, $13, $14, $15, $16, $17)",
            p.id, org, code, serial, p.full_name, p.phone, normalize_bd_phone(p.phone), p.gender, p.dob, p.age,
            p.blood_group, p.nid, p.address, p.guardian_name, p.emergency_name, emergency_phone, p.emergency_relation);
        // The companion row stores the compacted form, while the main row keeps the number as
        // written.
        if (p.nid) save_nid_identification(tx, org, p.id, compact_nid(*p.nid));
        // Every seeded patient gets a present-address row. Only those with an emergency name get a
        // contact row, with an empty phone when none is given.
        save_present_address(tx, org, p.id, p.address);
        if (p.emergency_name)
            save_emergency_contact(tx, org, p.id, *p.emergency_name, p.emergency_relation.value_or("Guardian"),
                                   emergency_phone.value_or(""));
    }
    // Committed once after the loop, so all new seed patients are written together.
    tx.commit();
}

}  // namespace vhms::patients
