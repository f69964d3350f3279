/*
 * Seeds the hospital organisation with departments, five demo doctors and each doctor's weekly
 * chamber sessions, and can be rerun. Departments rely on ON CONFLICT DO NOTHING, and doctors
 * already present under the same BMDC number are skipped along with their sessions.
 */
#include "core/hospital_profile.hpp"
#include "modules/outpatient/outpatient_module.hpp"

namespace vhms::outpatient {
namespace {

// All fields are text passed as query parameters; the fee is cast to numeric in SQL.
struct DemoDoctor {
    const char* name;
    const char* department;
    const char* specialization;
    const char* bmdc;
    const char* degrees;
    const char* designation;
    const char* room;
    const char* fee;
    const char* days;  // weekdays of the chamber, comma-separated
    const char* start;
    const char* end;
};

constexpr DemoDoctor kDoctors[] = {
    {"Dr. Farhana Rahman", "General Medicine", "Internal Medicine", "A-31245", "MBBS, FCPS (Medicine)",
     "Consultant", "101", "800", "SATURDAY,SUNDAY,MONDAY,TUESDAY,WEDNESDAY,THURSDAY", "09:00", "13:00"},
    {"Dr. Mahbubul Alam", "Cardiology", "Cardiology", "A-28710", "MBBS, MD (Cardiology)", "Associate Professor",
     "204", "1200", "SATURDAY,MONDAY,WEDNESDAY", "16:00", "20:00"},
    {"Dr. Nusrat Jahan", "Gynecology & Obstetrics", "Gynecology & Obstetrics", "A-40518", "MBBS, FCPS (Gynae & Obs)",
     "Consultant", "305", "1000", "SUNDAY,TUESDAY,THURSDAY", "10:00", "14:00"},
    {"Dr. Tanvir Hossain", "Pediatrics", "Pediatrics", "A-45102", "MBBS, DCH", "Medical Officer", "112", "600",
     "SATURDAY,SUNDAY,MONDAY,TUESDAY,WEDNESDAY,THURSDAY", "15:00", "19:00"},
    {"Dr. Shahidul Islam", "Orthopedics", "Orthopedic Surgery", "A-22987", "MBBS, MS (Ortho)", "Professor", "208",
     "1500", "SUNDAY,WEDNESDAY", "17:00", "21:00"},
};

// Each doctor's department must be listed here, since the doctor insert looks its department up by
// name; General Surgery is seeded without a doctor.
constexpr const char* kDepartments[] = {"General Medicine", "Cardiology", "General Surgery",
                                        "Orthopedics",      "Pediatrics", "Gynecology & Obstetrics"};

}  // namespace

void seed_outpatient_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    for (const char* name : kDepartments)
        owner.exec("INSERT INTO departments (organization_id, name) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                   db::Params(org, name));
    for (const auto& d : kDoctors) {
        auto existing = owner.exec("SELECT 1 FROM doctors WHERE organization_id = $1 AND bmdc_reg_number = $2",
                                   db::Params(org, d.bmdc));
        // Skipping here also skips the schedules, so a rerun does not duplicate sessions of an
        // existing doctor.
        if (!existing.empty()) continue;
        // The INSERT selects its department by name, so it writes a row only when that department
        // exists for the organisation.
        auto doctor = owner.exec(
            "INSERT INTO doctors (organization_id, department_id, full_name, specialization, bmdc_reg_number, degrees, "
            " designation, opd_fee, room_number) "
            "SELECT $1, id, $3, $4, $5, $6, $7, $8::numeric, $9 FROM departments WHERE organization_id = $1 AND name = $2 "
            "RETURNING id",
            db::Params(org, d.department, d.name, d.specialization, d.bmdc, d.degrees, d.designation, d.fee, d.room));
        // string_to_array splits the days into one session row per weekday: the first entry's six
        // days give six rows, the cardiology entry's three give three.
        owner.exec(
            "INSERT INTO doctor_schedules (organization_id, doctor_id, day_of_week, start_time, end_time, room_number) "
            "SELECT $1, $2, day, $4, $5, $6 FROM unnest(string_to_array($3, ',')) AS day",
            db::Params(org, doctor[0].str(0), d.days, d.start, d.end, d.room));
    }
}

}  // namespace vhms::outpatient
