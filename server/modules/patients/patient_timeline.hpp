#pragma once
#include "core/json.hpp"

namespace vhms::patients {

// The rows the Patient 360 view reads, as arrays of row objects (the patient as one object).
struct ClinicalRecord {
    Json patient = Json::object();
    Json visits = Json::array();
    Json vitals = Json::array();
    Json diagnoses = Json::array();
    Json notes = Json::array();
    Json transfers = Json::array();
    Json documents = Json::array();
    // Events the other modules' sections add (prescriptions, appointments, ...), always shown.
    Json module_events = Json::array();
};

// One lifelong list, newest first: registration, encounters and discharges, and (only for a
// patient with at least one encounter) vitals, diagnoses, notes and transfers; documents and
// the other modules' events always.
// Events: {id, date, type, title, description, performer?, color}.
Json build_patient_timeline(const ClinicalRecord& record);

}  // namespace vhms::patients
