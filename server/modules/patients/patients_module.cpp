#include "modules/patients/patients_module.hpp"

#include "modules/patients/patient_actions.hpp"

namespace vhms::patients {
namespace {
constexpr const char* kNoSession = "Unauthorized session.";
constexpr const char* kNoHospitalSession = "401 Unauthorized: Valid hospital session required.";

ActionOptions options(const char* permission, const char* unauthorized, const char* fallback) {
    return {permission, unauthorized, fallback};
}
}  // namespace

void register_patients_actions(ActionRegistry& r) {
    // {query?, page=1, pageSize=15 (max 100), gender?, bloodGroup?, countTotal=true}
    //   -> {patients, totalCount, totalCountCapped (true: at least totalCount match; both null when
    //   countTotal is false), page, pageSize}
    r.add("searchPatientsAction", options("patients.view", kNoSession, "Search failed."), search_patients);
    // {query?, limit=50 (max 200)} -> {patients}; newest first, deleted patients never listed
    r.add("getPatientsAction", options("patients.view", "401 Unauthorized", "Failed to load patients"), get_patients);
    // {patientId} -> {patient}
    r.add("getPatientByIdAction", options("patients.view", kNoSession, "Failed to load patient."), get_patient_by_id);
    // {patientId} -> {patient, allergies, alerts, visits, vitals, diagnoses, notes, timeline, the other
    // modules' sections (record_sections.hpp), restrictedSections, unavailableSections}
    r.add("getPatient360Action", options("patients.view", kNoSession, "Failed to load Patient 360 data."),
          get_patient_360);
    // {patientId} -> {patient, registrationDetails, concession, latestOpdEncounter, latestVitals,
    // recentDiagnoses, the other modules' sections, restrictedSections, unavailableSections}
    r.add("getPatientIntakeDossierAction",
          options("patients.view", kNoSession, "Failed to load patient intake dossier."), get_patient_intake_dossier);
    // intake input -> {patient, episodeId, episodeNumber, opdVisitId, opdVisitNumber, ipdVisitId, ...,
    // encounterAt}; a duplicate stops it with {success: false, error, duplicateWarning}
    r.add("createUnifiedPatientIntakeAction",
          options("patients.create", kNoHospitalSession, "Unified patient intake transaction failed."),
          create_unified_patient_intake);
    // {} -> {departments, doctors, beds, cabins, units, otRooms, referralAgents}
    r.add("getIntakeDropdownOptionsAction", options("", kNoSession, "Failed to load intake options."),
          get_intake_dropdown_options);
    // {patientId, fullName, phone, ...} -> {patient}; patients.edit, patients.create or patients.manage
    r.add("updatePatientAction", options("", kNoHospitalSession, "Failed to update patient record."), update_patient);
    // {patientId, departmentId?, doctorId?, chiefComplaint?, priority?} -> {visit}
    r.add("registerOpdEncounterAction", options("opd.view", kNoSession, "Failed to register OPD encounter."),
          register_opd_encounter);
    // {visitId, systolicBp?, diastolicBp?, pulseRate?, temperatureC?, ...} -> {vitals}
    r.add("recordVitalsAction", options("", kNoSession, "Failed to record vitals."), record_vitals);
    // {patientId, visitId?, noteType?, noteContent} -> {note}
    r.add("createClinicalNoteAction", options("", kNoSession, "Failed to create clinical note."), create_clinical_note);
}

}  // namespace vhms::patients
