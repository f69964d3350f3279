#include "modules/critical_care/critical_care_module.hpp"

#include "modules/critical_care/care_actions.hpp"

namespace vhms::critical_care {
namespace {
void add(ActionRegistry& r, const char* name, const char* permission, const char* fallback, ActionHandler handler) {
    r.add(name, {permission, "401 Unauthorized", fallback}, std::move(handler));
}
constexpr const char* kView = "critical_care.view";
constexpr const char* kManage = "critical_care.manage";
}  // namespace

void register_critical_care_actions(ActionRegistry& r) {
    register_dossier_section();
    // {} -> [unit]: the active units by type
    add(r, "getCriticalCareUnitsAction", kView, "Failed to load critical care units", get_units);
    // {unit_type?} -> [{id, bed_number, status, ward_name, critical_care_unit_id, daily_rate}]: VACANT beds
    // whose number begins with "<type>-"
    add(r, "getCriticalCareVacantBedsAction", kView, "Failed to load beds", get_vacant_beds);
    // {unit_type: type | "ALL"} -> [admission with patient, unit, latest_vitals, open_alerts]
    add(r, "getCriticalCareAdmissionsAction", kView, "Failed to query critical care admissions", get_admissions);
    // {patient_id, unit_id, bed_number, initial_diagnosis, ventilator_required?, notes?, requestId?} -> admission
    add(r, "admitCriticalCarePatientAction", kManage, "Failed to create critical care admission.", admit);
    // {admission_id, systolic_bp?, diastolic_bp?, heart_rate?, spo2?, fio2?, gcs_score?, clinical_notes?}
    //   -> {observationId, alertTriggered, alert?}
    add(r, "recordCriticalCareObservationAction", kManage, "Failed to record observation.", record_observation);
    // {admissionId, status: transferred|discharged, destination?, finalDiagnosis?, clinicalNotes?} -> {status}
    add(r, "dischargeCriticalCareAction", kManage, "Failed to discharge admission.", discharge);
    // {unit_name, unit_type, floor?, total_beds?, daily_charge?} -> unit
    add(r, "createCriticalCareUnitAction", kManage, "Failed to create unit", create_unit);
    // {unitId, unit_name?, unit_type?, floor?, total_beds?, daily_charge?} -> unit
    add(r, "updateCriticalCareUnitAction", kManage, "Failed to update unit", update_unit);
    // {unitId} -> {deleted, retired}
    add(r, "deleteCriticalCareUnitAction", kManage, "Failed to delete unit", delete_unit);
    // {unitId, bed_number, daily_rate?} -> bed
    add(r, "addCriticalCareUnitBedAction", kManage, "Failed to add bed", add_unit_bed);
    // {admissionId} -> [alert], newest first
    add(r, "getCriticalCareAlertsAction", kView, "Failed to load alerts", get_alerts);
    // {alertId, status: ACKNOWLEDGED|REVIEWED|RESOLVED, the next step only} -> alert
    add(r, "updateCriticalCareAlertStatusAction", kManage, "Failed to update alert", update_alert_status);
}

}  // namespace vhms::critical_care
