/*
 * Seeds the hospital organisation with demo inpatient stays, using the same admission and
 * discharge code the console uses. Everything runs in one transaction that is committed at the
 * end. A stay is admitted only when its bed is active and VACANT and its patient has no IPD visit
 * yet, so a second run skips stays already created. Stays marked discharged are then discharged
 * with a fixed summary.
 */
#include "core/hospital_profile.hpp"
#include "modules/ipd/admission.hpp"
#include "modules/ipd/discharge.hpp"
#include "modules/ipd/ipd_module.hpp"

namespace vhms::ipd {
namespace {
struct DemoStay {
    const char* patient_id;
    const char* bed_number;
    const char* diagnosis;
    bool discharged;
};

constexpr DemoStay kStays[] = {
    {"d0000000-0000-4000-8000-000000000005", "FW-204", "Acute gastroenteritis with moderate dehydration", false},
    {"d0000000-0000-4000-8000-000000000006", "MW-107", "Acute appendicitis", true},
};

// Built with the console's field names so it passes through parse_discharge_input like a real
// request. It types a consultant name and BMDC number because no consultant id is given.
Json demo_discharge(const std::string& visit_id) {
    return {{"visitId", visit_id},
            {"dischargeType", "NORMAL"},
            {"conditionAtDischarge", "IMPROVED"},
            {"finalDiagnosis", "Acute appendicitis, post laparoscopic appendicectomy"},
            {"consultantName", "Dr. Inpatient Consultant"},
            {"consultantDesignation", "Consultant, General Surgery"},
            {"bmdcRegNumber", "A-45210"},
            {"presentingFeatures", Json::array({"Right lower abdominal pain for 2 days", "Fever", "Vomiting"})},
            {"hospitalCourse", "Laparoscopic appendicectomy on the day of admission; uneventful recovery."},
            {"operationName", "Laparoscopic appendicectomy"},
            {"indication", "Acute appendicitis"},
            {"surgeonName", "Dr. Inpatient Consultant"},
            {"anaesthesiaType", "General anaesthesia"},
            {"medicationsSchedule",
             Json::array({{{"formulation", "Tab."}, {"name", "Tab. Cefuroxime (500mg)"}, {"dosage", "1+0+1"},
                           {"timing", "খাবার পর"}, {"duration", "7 days"}, {"instructions", "নিয়মিত খাবেন"}}})},
            {"restDuration", "১৫"},
            {"heavyWorkRestriction", "১ মাস"},
            {"followupInstructions", "৭ দিন পর বহির্বিভাগে কনসালট্যান্ট ডাক্তারের সাথে দেখা করবেন।"},
            {"dischargeAdvice", "নিয়মিত ওষুধ সেবন করবেন। পর্যাপ্ত বিশ্রাম নিবেন। ভারী কাজ থেকে বিরত থাকবেন।"}};
}
}  // namespace

void seed_ipd_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    const Session system;
    const auth::ClientInfo client{"", "seed-demo"};
    ActionContext ctx(system, org, tx, client);
    for (const auto& s : kStays) {
        // Cross-joins bed and patient, so a row comes back only when the bed is free and the
        // patient has never had an IPD visit; its only column is the bed id.
        const auto bed = tx.exec(
            "SELECT b.id FROM beds b, patients p WHERE b.organization_id = $1 AND b.bed_number = $2 AND b.is_active "
            " AND b.status = 'VACANT' AND p.id = $3::uuid AND NOT EXISTS (SELECT 1 FROM patient_visits v "
            " WHERE v.patient_id = p.id AND v.visit_type = 'IPD')",
            org, s.bed_number, s.patient_id);
        if (bed.empty()) continue;
        AdmissionInput in;
        in.patient = s.patient_id;
        in.bed_id = bed[0].str(0);
        in.provisional_diagnosis = s.diagnosis;
        // No request id is set, so no submission lock is taken. Whether the diagnosis is stored
        // depends on the system session's permissions.
        const Json visit = create_ipd_admission(ctx, in);
        if (s.discharged)
            complete_ipd_discharge_atomic(ctx, parse_discharge_input(demo_discharge(visit["id"].get<std::string>())));
    }
    // Nothing is committed until every stay has been processed.
    tx.commit();
}

}  // namespace vhms::ipd
