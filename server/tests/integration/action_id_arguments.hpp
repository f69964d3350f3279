#pragma once
// Every registered action, with the arguments that name a record and the kind of record each
// names. The authorization matrix calls each action with another organisation's record in each
// of these places and expects a refusal that writes nothing and shows nothing of that record.
//
// Adding an action? Add its row here: each argument that carries a record's id, as a JSON
// pointer into the arguments and the kind of record, plus the other arguments of a call that
// succeeds with this organisation's records. An action that takes no id gets a row with no
// ids. A missing row fails the matrix with a message naming the action.
//
// A module adding a new kind of record adds it to Record and makes one of each kind in both
// organisations in RecordFixture (authorization_matrix_test.cpp).
#include <map>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace vhms::test {

enum class Record {
    patient,
    visit,
    department,
    doctor,
    schedule,
    queue_entry,
    diagnostic_category,
    diagnostic_test,
    service_tariff,
    ledger_account,
    journal_entry,
    fiscal_period,
    diagnostic_order,           // "ORDERED", one item of the organisation's test
    verified_diagnostic_order,  // "VERIFIED", ready to be handed over
    ward,
    bed,    // vacant, in the ward
    cabin,  // vacant
    // The matrix runs its actions in turn on the same records: the deletions get units of their
    // own, so that the edits after them still find theirs.
    spare_bed,
    spare_cabin,
    occupied_bed,    // held by the bed_assignment
    bed_assignment,  // active, of another patient
    invoice,            // "UNPAID", of the patient, with no charge entry yet
    deletable_invoice,  // the same, for deleteInvoiceAction, which runs before the edit and the void
    ipd_patient,        // registered, holding no unit
    ipd_bed,            // vacant, in the ward, for the console's admission
    inpatient,          // the patient of inpatient_visit
    inpatient_visit,    // ACTIVE IPD visit holding inpatient_bed, for the console's transfer
    inpatient_bed,
    transfer_bed,       // vacant, in the ward
    discharge_visit,    // ACTIVE IPD visit of another patient, holding a bed of its own
    referral_agent,
    spare_referral_agent,   // archived by deactivateReferralAgentAction before the rate update runs
    referral_commission,    // PENDING approval and settlement, of the referral_agent
    rejectable_commission,  // the same, for rejectCommissionAction, after the approval
    approved_commission,    // APPROVED and unpaid, of the referral_agent
    critical_care_unit,        // an ICU with its vacant bed "ICU-1"
    spare_critical_care_unit,  // empty, for deleteCriticalCareUnitAction
    critical_care_patient,     // holds no bed yet
    critical_care_admission,   // active, in the unit's bed "ICU-2", with one TRIGGERED alert
    discharged_critical_care_admission,  // active too, in "ICU-3": dischargeCriticalCareAction ends it
    critical_care_alert,
    emergency_visit,  // ACTIVE, of the patient
    ot_room,          // AVAILABLE, its one booking on 2030-01-01 at 03:00-05:00 UTC
    sterilizing_ot_room,
    ot_booking,       // SCHEDULED, of the visit
    episode,                   // OPEN care episode of the patient, with the two charges below
    episode_charge,            // custom charge of the episode
    deletable_episode_charge,  // the same, for deleteEpisodeServiceChargeAction
    empty_episode,             // OPEN episode of the patient owing nothing: discharged by the matrix
    waiver_episode,            // OPEN episode of the patient with one unbilled charge and one ACTIVE waiver
    waivable_reference,        // "CHARGE:<id>" of that unbilled charge
    episode_waiver,            // the ACTIVE waiver
};

struct IdArgument {
    std::string pointer;  // "/patientId", "/services/opd/doctorId"
    Record kind;
};

struct ActionIds {
    std::vector<IdArgument> ids;
    // The rest of a call that succeeds with this organisation's records. "$TOMORROW" stands for
    // tomorrow's Dhaka date, the day every fixture schedule sits on.
    Json args = Json::object();
};

inline Json invoice_items() {
    return Json::array({{{"category", "MISC"}, {"itemName", "Wound dressing"}, {"unitPrice", 300}, {"quantity", 1}}});
}

inline const std::map<std::string, ActionIds, std::less<>>& staff_action_ids() {
    static const std::map<std::string, ActionIds, std::less<>> table = {
        {"addBedAction", {{{"/ward_id", Record::ward}}, {{"bed_number", "N-1"}}}},
        {"addCabinAction", {}},
        {"addCriticalCareUnitBedAction", {{{"/unitId", Record::critical_care_unit}}, {{"bed_number", "ICU-N1"}}}},
        {"admitCriticalCarePatientAction",
         {{{"/patient_id", Record::critical_care_patient}, {"/unit_id", Record::critical_care_unit}},
          {{"bed_number", "ICU-1"}, {"initial_diagnosis", "Sepsis"}}}},
        {"createCriticalCareUnitAction", {}},
        {"closeEmergencyVisitAction", {{{"/visitId", Record::emergency_visit}}, {{"disposition", "DISCHARGED_HOME"}}}},
        {"deleteCriticalCareUnitAction", {{{"/unitId", Record::spare_critical_care_unit}}}},
        {"dischargeCriticalCareAction",
         {{{"/admissionId", Record::discharged_critical_care_admission}}, {{"status", "transferred"}}}},
        {"getCriticalCareAdmissionsAction", {}},
        {"getCriticalCareAlertsAction", {{{"/admissionId", Record::critical_care_admission}}}},
        {"getCriticalCareUnitsAction", {}},
        {"getEmergencyCasesAction", {}},
        {"getActiveVisitsForOtAction", {}},
        {"getDaycareAdmissionsAction", {}},
        {"getOtBookingsAction", {}},
        {"getOtRoomsAction", {}},
        {"markOtRoomReadyAction", {{{"/roomId", Record::sterilizing_ot_room}}}},
        {"updateOtBookingStatusAction", {{{"/bookingId", Record::ot_booking}}, {{"status", "IN_SURGERY"}}}},
        {"getCriticalCareVacantBedsAction", {}},
        {"registerEmergencyEncounterAction",
         {{{"/patientId", Record::patient}, {"/doctorId", Record::doctor}},
          {{"triagePriority", "yellow"}, {"chiefComplaint", "Chest pain"}}}},
        {"recordCriticalCareObservationAction",
         {{{"/admission_id", Record::critical_care_admission}}, {{"spo2", 96}}}},
        {"updateCriticalCareAlertStatusAction",
         {{{"/alertId", Record::critical_care_alert}}, {{"status", "ACKNOWLEDGED"}}}},
        {"updateCriticalCareUnitAction", {{{"/unitId", Record::critical_care_unit}}, {{"floor", "7th Floor"}}}},
        // Fills the bed that transferBedAction then moves the patient out of.
        {"admitPatientToBedAction",
         {{{"/patientId", Record::patient},
           {"/bedId", Record::bed},
           {"/doctorId", Record::doctor},
           {"/visitId", Record::visit}},
          {{"admissionReason", "Observation"}}}},
        {"approveCommissionAction", {{{"/commissionId", Record::referral_commission}}}},
        {"bookOtSlotAction",
         {{{"/visitId", Record::visit}, {"/otRoomId", Record::ot_room}, {"/leadSurgeonId", Record::doctor},
           {"/anesthetistId", Record::doctor}},
          {{"procedureName", "Appendectomy"},
           {"scheduledStart", "2030-01-01T05:00:00Z"},
           {"scheduledEnd", "2030-01-01T06:00:00Z"}}}},
        {"bookAppointmentAction",
         {{{"/patientId", Record::patient}, {"/doctorId", Record::doctor}, {"/scheduleId", Record::schedule}}}},
        {"closeFiscalPeriodAction", {{{"/periodId", Record::fiscal_period}}}},
        {"complete_current_user_password_change", {}},
        {"createAccountAction",
         {{{"/parent_account_id", Record::ledger_account}},
          {{"account_code", "1099"}, {"account_name", "Petty Cash"}, {"account_type", "ASSET"}}}},
        {"createClinicalNoteAction",
         {{{"/patientId", Record::patient}, {"/visitId", Record::visit}}, {{"noteContent", "Stable, review tomorrow."}}}},
        {"addEpisodeServiceChargeAction",
         {{{"/episodeId", Record::episode}, {"/patientId", Record::patient}},
          {{"category", "NURSING"}, {"itemName", "Nursing Care"}, {"quantity", 1}, {"unitPrice", 500}}}},
        {"completeEpisodeDischargeAction",
         {{{"/episodeId", Record::empty_episode}, {"/patientId", Record::patient}}, {{"finalDiagnosis", "Recovered"}}}},
        {"deleteEpisodeServiceChargeAction", {{{"/chargeId", Record::deletable_episode_charge}}}},
        {"editEpisodeServiceChargeAction",
         {{{"/chargeId", Record::episode_charge}}, {{"itemName", "Oxygen Supply"}, {"quantity", 2}, {"unitPrice", 600}}}},
        {"getEpisodeBillingPreviewAction", {{{"/patientId", Record::patient}, {"/episodeId", Record::episode}}}},
        {"prepareEpisodeSettlementAction", {{{"/patientId", Record::patient}, {"/episodeId", Record::episode}}}},
        {"restoreEpisodeServiceWaiverAction", {{{"/waiverId", Record::episode_waiver}}}},
        {"waiveEpisodeServiceAction",
         {{{"/patientId", Record::patient}, {"/episodeId", Record::waiver_episode},
           {"/referenceId", Record::waivable_reference}},
          {{"waiverReason", "Goodwill waiver"}}}},
        {"collectPaymentAction", {{{"/invoiceId", Record::invoice}}, {{"amount", 100}, {"paymentMethod", "BKASH"}}}},
        {"collectSampleAction", {{{"/orderId", Record::diagnostic_order}}}},
        {"createDiagnosticOrderAction",
         {{{"/patientId", Record::patient},
           {"/testIds/0", Record::diagnostic_test},
           {"/referredByDoctorId", Record::doctor},
           {"/visitId", Record::visit}},
          {{"testIds", Json::array({""})}}}},
        {"createDiagnosticTestAction",
         {{{"/category_id", Record::diagnostic_category}}, {{"test_name", "Serum Lipase"}, {"price", 800}}}},
        {"createDoctorAction",
         {{{"/departmentId", Record::department}},
          {{"fullName", "Dr. New Consultant"}, {"specialization", "Medicine"}, {"bmdcRegNumber", "A-9090"},
           {"roomNumber", "310"}, {"consultationFee", 600}}}},
        {"createDoctorScheduleAction",
         {{{"/doctorId", Record::doctor}}, {{"dayOfWeek", "MONDAY"}, {"startTime", "09:00"}, {"endTime", "12:00"}}}},
        {"createFiscalPeriodAction", {}},
        {"createIpdAdmissionAction",
         {{{"/patientId", Record::ipd_patient},
           {"/bedId", Record::ipd_bed},
           {"/departmentId", Record::department},
           {"/doctorId", Record::doctor}},
          {{"provisionalDiagnosis", "Enteric fever"}}}},
        {"createInvoiceAction", {{{"/patientId", Record::patient}, {"/visitId", Record::visit}}, {{"items", invoice_items()}}}},
        {"createReferralAgentAction", {}},
        {"createPrescriptionAction",
         {{{"/patientId", Record::patient}, {"/doctorId", Record::doctor}, {"/visitId", Record::visit}},
          {{"diagnosis", "Viral fever"},
           {"items", Json::array({{{"medicineName", "Tab Napa 500mg"}, {"dosagePattern", "1+1+1"}, {"duration", "3 days"}}})}}}},
        {"createUnifiedPatientIntakeAction",
         {{{"/existingPatientId", Record::patient},
           {"/services/opd/doctorId", Record::doctor},
           {"/services/opd/departmentId", Record::department}},
          {{"services", {{"opd", {{"enabled", true}}}}}}}},
        {"dischargePatientAction",
         {{{"/visitId", Record::discharge_visit}, {"/consultantDoctorId", Record::doctor}},
          {{"finalDiagnosis", "Enteric fever, recovered"}}}},
        {"deactivateReferralAgentAction", {{{"/agentId", Record::spare_referral_agent}}}},
        {"deliverDiagnosticOrderAction", {{{"/orderId", Record::verified_diagnostic_order}}}},
        {"deleteBedAction", {{{"/bedId", Record::spare_bed}}}},
        {"deleteCabinAction", {{{"/cabinId", Record::spare_cabin}}}},
        {"deleteDiagnosticTestAction", {{{"/id", Record::diagnostic_test}}}},
        {"deleteInvoiceAction", {{{"/invoiceId", Record::deletable_invoice}}, {{"reason", "Entered twice"}}}},
        {"editInvoiceAction", {{{"/invoiceId", Record::invoice}}, {{"items", invoice_items()}, {"taxAmount", 0}}}},
        {"getAllDiagnosticTestsAction", {}},
        {"getAuditLogsAction", {}},
        {"getBedInventoryAction", {}},
        {"getCashDrawerCloseoutsAction", {}},
        {"getCashRegisterSummaryAction", {}},
        {"getCashierAuthorizationStatusAction", {}},
        {"getChartOfAccountsAction", {}},
        {"getCurrentUserSessionAction", {}},
        {"getDiagnosticTestsCatalogAction", {}},
        {"getDiagnosticOrdersAction", {{{"/patientId", Record::patient}}}},
        // After dischargePatientAction, which stores the summary it reads.
        {"getDischargeSummaryAction", {{{"/visitId", Record::discharge_visit}}}},
        {"getDoctorSchedulesAction", {{{"/doctorId", Record::doctor}}}},
        {"getDoctorsAction", {}},
        {"getFiscalPeriodsAction", {}},
        {"getHospitalServiceTariffsAction", {}},
        {"getIntakeDropdownOptionsAction", {}},
        {"getInvoicesAction", {{{"/patientId", Record::patient}}}},
        {"getIpdConsoleAction", {}},
        {"getJournalEntriesAction", {}},
        {"getLiveWaitingQueueAction", {{{"/doctorId", Record::doctor}}}},
        {"getNextVoucherNumberAction", {}},
        {"getPaymentIntentsAction", {}},
        {"getPatient360Action", {{{"/patientId", Record::patient}}}},
        {"getPatientByIdAction", {{{"/patientId", Record::patient}}}},
        {"getPatientIntakeDossierAction", {{{"/patientId", Record::patient}}}},
        {"getPatientReferralAttributionAction", {{{"/patientId", Record::patient}, {"/visitId", Record::visit}}}},
        {"getPatientsAction", {}},
        {"getPrescriptionsAction", {{{"/patientId", Record::patient}}}},
        {"getRecentActivityAction", {}},
        {"getReferralAgentByIdAction", {{{"/agentId", Record::referral_agent}}}},
        {"getReferralAgentsAction", {}},
        {"getReferralCommissionsAction", {{{"/agentId", Record::referral_agent}}}},
        {"getReferralPerformanceAnalyticsAction", {{{"/agentId", Record::referral_agent}}}},
        {"getReferralSettlementsAction", {{{"/agentId", Record::referral_agent}}}},
        {"getReferralSummaryMetricsAction", {}},
        {"getRolePermissionsAction", {}},
        {"getTrialBalanceAction", {}},
        {"postJournalEntryAction",
         {{{"/lines/0/account_id", Record::ledger_account}, {"/lines/1/account_id", Record::ledger_account}},
          {{"entry_number", "JV-MATRIX-1"},
           {"description", "Cash moved between tills"},
           {"lines", Json::array({{{"debit", 150}}, {{"credit", 150}}})}}}},
        {"recordCashDrawerCloseoutAction", {{}, {{"openingFloat", 500}, {"physicalCount", 600}}}},
        {"recordVitalsAction", {{{"/visitId", Record::visit}}, {{"pulseRate", 72}}}},
        {"registerOpdEncounterAction",
         {{{"/patientId", Record::patient}, {"/departmentId", Record::department}, {"/doctorId", Record::doctor}},
          {{"chiefComplaint", "Fever for 3 days"}}}},
        {"rejectCommissionAction", {{{"/commissionId", Record::rejectable_commission}}, {{"reason", "No referral slip"}}}},
        {"reopenFiscalPeriodAction", {{{"/periodId", Record::fiscal_period}}}},
        {"reverseJournalEntryAction",
         {{{"/originalEntryId", Record::journal_entry}}, {{"reversalReason", "Posted to the wrong till"}}}},
        {"saveDiagnosticResultsAction",
         {{{"/orderId", Record::diagnostic_order}, {"/testId", Record::diagnostic_test}},
          {{"parameters", Json::array({{{"parameterName", "Hemoglobin"}, {"observedValue", "12.5"}}})}}}},
        {"saveHospitalServiceTariffAction", {{{"/id", Record::service_tariff}}, {{"serviceName", "Wound Dressing"}, {"price", 300}}}},
        {"searchPatientsAction", {}},
        {"searchReferralAgentsAction", {}},
        {"searchReferralAgentsForBillingAction", {}},
        {"settleReferralCommissionsAction",
         {{{"/agentId", Record::referral_agent}, {"/commissionIds/0", Record::approved_commission}},
          {{"commissionIds", Json::array({""})}, {"paymentMethod", "CASH"}}}},
        {"toggleCashierEditAuthorizationAction", {}},
        {"transferBedAction",
         {{{"/sourceBedId", Record::bed}, {"/destinationCabinId", Record::cabin}, {"/doctorId", Record::doctor}},
          {{"reason", "Needs isolation"}}}},
        {"transferPatientAction",
         {{{"/visitId", Record::inpatient_visit},
           {"/patientId", Record::inpatient},
           {"/fromBedId", Record::inpatient_bed},
           {"/toBedId", Record::transfer_bed}},
          {{"reason", "Needs a cabin"}}}},
        {"updateBedAction", {{{"/bedId", Record::bed}, {"/ward_id", Record::ward}}, {{"daily_rate", 1200}}}},
        {"updateBedStatusAction", {{{"/bedId", Record::bed}}, {{"status", "VACANT"}}}},
        {"updateCabinAction", {{{"/cabinId", Record::cabin}}, {{"daily_rate", 3000}}}},
        // The cabin is held by then: VACANT is answered with OCCUPIED.
        {"updateCabinStatusAction", {{{"/cabinId", Record::cabin}}, {{"status", "VACANT"}}}},
        {"updateReferralAgentRateAction",
         {{{"/agentId", Record::referral_agent}}, {{"newRatePercent", 12}, {"reason", "Annual review"}}}},
        {"updatePatientAction", {{{"/patientId", Record::patient}}, {{"fullName", "Rahim Uddin"}, {"phone", "01712345678"}}}},
        {"verifyDiagnosticReportAction", {{{"/orderId", Record::diagnostic_order}}}},
        {"updateDiagnosticTestAction", {{{"/id", Record::diagnostic_test}}, {{"price", 900}}}},
        {"updateQueueStatusAction", {{{"/queueId", Record::queue_entry}}, {{"status", "CALLED"}}}},
        // Roles are the same for every organisation; what a role is granted is kept per organisation.
        {"updateRolePermissionAction", {}},
        {"vacateBedAction", {{{"/bedId", Record::occupied_bed}, {"/assignmentId", Record::bed_assignment}}}},
        {"voidInvoiceAction", {{{"/invoiceId", Record::invoice}}, {{"reason", "Billed to the wrong patient"}}}},
    };
    return table;
}

inline const std::map<std::string, ActionIds, std::less<>>& public_action_ids() {
    static const std::map<std::string, ActionIds, std::less<>> table = {
        {"bookOnlineAppointmentAction",
         {{{"/doctorId", Record::doctor}, {"/scheduleId", Record::schedule}},
          {{"appointmentDate", "$TOMORROW"}, {"patientName", "Salma Khatun"}, {"patientPhone", "01912444555"}}}},
        {"getEmergencyTriageBoardAction", {}},
        {"getLiveWaitingQueueAction", {}},
        {"getPublicDepartmentsAction", {}},
        {"getPublicDoctorSchedulesAction", {{{"/doctorId", Record::doctor}}}},
        {"getPublicDoctorsAction", {}},
        {"getPublicTokenStatusAction", {}},
        {"submitContactInquiryAction", {}},
    };
    return table;
}

}  // namespace vhms::test
