#pragma once
#include <optional>
#include <string>

#include "core/json.hpp"
#include "modules/patients/patient_rules.hpp"

namespace vhms::patients {

// A new patient's fields as the desk entered them, trimmed; empty optional texts are nullopt.
struct NewPatientInput {
    std::string full_name;
    std::string phone;  // as typed
    std::optional<std::string> alternate_phone, email, gender, dob, blood_group, marital_status, occupation, nid,
        address, guardian_name, emergency_name, emergency_phone, emergency_relation;
    std::optional<std::int64_t> age;
    bool given = false;  // false: the request carried no patient data at all
};

struct OpdInput {
    bool enabled = false;
    std::optional<std::string> department_id, doctor_id, chief_complaint;
    std::string priority = "NORMAL";
};

struct IpdInput {
    bool enabled = false;
    std::optional<std::string> department_id, doctor_id, bed_id, cabin_id, provisional_diagnosis, referral_agent_id;
};

struct CriticalCareInput {
    bool enabled = false;
    std::optional<std::string> unit_id, bed_number, doctor_id, initial_diagnosis;
    bool ventilator_required = false;
};

struct OtInput {
    bool enabled = false;
    std::optional<std::string> room_id, surgeon_id, procedure_name, scheduled_start;
    std::string anesthesia_type = "GENERAL";
    std::optional<double> estimated_charge;  // taka as sent; unset: 6000
};

// What the unified intake dialog sends. Organisation and user never come from here.
struct IntakeInput {
    std::optional<std::string> request_id;  // the page's key for this submission
    std::optional<std::string> existing_patient_id;
    std::optional<std::string> encounter_at_text;
    std::optional<std::string> referral_agent_id;
    double discount_amount = 0;      // taka as sent
    double discount_percentage = 0;  // percent
    std::optional<std::string> discount_reason;
    NewPatientInput patient;
    OpdInput opd;
    IpdInput ipd;
    CriticalCareInput critical_care;
    OtInput ot;
    bool bypass_duplicate_warning = false;
};

// Reads the arguments; a value of the wrong type is refused with a message naming it.
IntakeInput parse_intake_input(const Json& args);

// The first refusal in the desk's order, before anything is read or written: service
// sections (one unit per patient: IPD and critical care never together), encounter time,
// OT start, concession, then (for a new patient) name, phone and the other
// fields. `encounter_at` receives the parsed encounter time (now when none was sent).
std::optional<std::string> intake_validation_error(const IntakeInput& in, TimePoint now, TimePoint& encounter_at);

// The fields of a patient record shared by registration and editing, checked in that order.
std::optional<std::string> patient_fields_error(const NewPatientInput& p);

}  // namespace vhms::patients
