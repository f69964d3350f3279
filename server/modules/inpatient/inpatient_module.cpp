#include "modules/inpatient/inpatient_module.hpp"

#include "modules/inpatient/inpatient_actions.hpp"
#include "modules/inpatient/unit_rules.hpp"

namespace vhms::inpatient {
ActionHandler with_refusal_texts(ActionHandler handler) {
    return [handler = std::move(handler)](ActionContext& ctx, const Json& args) {
        try {
            return handler(ctx, args);
        } catch (const ClaimRefused& e) {
            return action_fail(claim_refusal_text(e.what()));
        }
    };
}

namespace {
void add(ActionRegistry& r, const char* name, const char* permission, const char* fallback, ActionHandler handler) {
    r.add(name, {permission, "401 Unauthorized", fallback}, with_refusal_texts(std::move(handler)));
}
}  // namespace

void register_inpatient_actions(ActionRegistry& r) {
    // {} -> {beds, cabins, wards}: each bed with `ward`, `bed_type` and `current_assignment`
    add(r, "getBedInventoryAction", "beds.view", "Failed to load beds and cabins", get_bed_inventory);
    // {bedId, status: VACANT|CLEANING|MAINTENANCE} -> {status}: the state stored (OCCUPIED while a patient holds it)
    add(r, "updateBedStatusAction", "ipd.manage", "Failed to update bed status", update_bed_status);
    // {cabinId, status} -> {status}
    add(r, "updateCabinStatusAction", "ipd.manage", "Failed to update cabin status", update_cabin_status);
    // {bed_number, ward_id?, daily_rate?, bed_type?} -> {bed}
    add(r, "addBedAction", "ipd.manage", "Failed to add bed", add_bed);
    // {cabin_number, cabin_type?, floor_number?, daily_rate?, amenities?} -> {cabin}
    add(r, "addCabinAction", "ipd.manage", "Failed to add cabin", add_cabin);
    // {bedId, bed_number?, daily_rate?, ward_id?, status?, is_active?} -> {bed}
    add(r, "updateBedAction", "ipd.manage", "Failed to update bed details", update_bed);
    // {cabinId, cabin_number?, cabin_type?, floor_number?, daily_rate?, status?, amenities?} -> {cabin}
    add(r, "updateCabinAction", "ipd.manage", "Failed to update cabin details", update_cabin);
    // {bedId} -> {deleted, retired}: a bed that records still name is retired instead
    add(r, "deleteBedAction", "ipd.manage", "Failed to delete bed", delete_bed);
    // {cabinId} -> {deleted, retired}
    add(r, "deleteCabinAction", "ipd.manage", "Failed to delete cabin", delete_cabin);
    // {patientId, bedId | cabinId, doctorId?, doctorName?, admissionReason?, admissionType?, dailyCharge?,
    //  visitId?, requestId?} -> {assignmentId, visitId}
    add(r, "admitPatientToBedAction", "ipd.manage", "Failed to assign bed", admit_patient_to_bed);
    // {bedId | cabinId, assignmentId?, dischargeNotes?, finalDiagnosis?} -> {vacated, assignmentId}
    add(r, "vacateBedAction", "ipd.manage", "Failed to vacate bed", vacate_bed);
    // {sourceBedId | sourceCabinId, destinationBedId | destinationCabinId, reason?, doctorId?, doctorName?,
    //  requestId?} -> {newAssignmentId, transferId}
    add(r, "transferBedAction", "ipd.manage", "Failed to transfer bed", transfer_bed);
}

}  // namespace vhms::inpatient
