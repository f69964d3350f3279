/*
 * Integration tests that follow the consultation console's calls as a doctor: seat a called token,
 * open a visit, record vitals and notes on it, then complete the token. The fixture's helpers wrap
 * the queue read, the status change, visit opening and vitals recording. Each test then checks the
 * rows in patient_visits, vital_signs, appointments and audit_logs. The link between a queue entry
 * and a visit runs through every test: the live queue reports a visit opened for the patient that
 * day, and completing the entry discharges that visit.
 */
#include <set>

#include "core/dhaka_time.hpp"
#include "integration/outpatient_support.hpp"

namespace vhms::test {
namespace {

// The calls the consultation console makes, in its order, as a doctor.
class OutpatientConsole : public OutpatientFixture {
protected:
    // Reads the live queue with the doctor's token and returns only the queue array.
    Json queue() const { return call("getLiveWaitingQueueAction", Json::object(), doctor)["data"]["queue"]; }

    Json set_status(const std::string& queue_id, const std::string& status, const std::string& token) const {
        return call("updateQueueStatusAction", {{"queueId", queue_id}, {"status", status}}, token);
    }

    // Registers an OPD encounter for the fixture patient and doctor and returns the new visit id.
    // A failed call is reported through EXPECT and does not stop the test.
    std::string open_visit() const {
        const Json r = call("registerOpdEncounterAction",
                            {{"patientId", patient_id}, {"doctorId", doctor_id}, {"chiefComplaint", "OPD Consultation"}},
                            doctor);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["visit"]["id"];
    }

    // Adds visitId to the readings, so each case lists only the vitals it means to send.
    Json record_vitals(const std::string& visit_id, const Json& readings) const {
        Json a = readings;
        a["visitId"] = visit_id;
        return call("recordVitalsAction", a, doctor);
    }
};

// The desk books and calls the token, then the doctor seats it. Seating stamps started_at but does
// not open a visit.
TEST_F(OutpatientConsole, TheCalledTokenIsSeatedExaminedOnOneVisitAndCompleted) {
    ASSERT_EQ(call("bookAppointmentAction", {{"patientId", patient_id}, {"doctorId", doctor_id}}, desk)["success"], true);
    const std::string entry = queue()[0]["id"];
    ASSERT_EQ(set_status(entry, "CALLED", desk)["success"], true);

    ASSERT_EQ(set_status(entry, "IN_ROOM", doctor)["success"], true);
    Json seated = queue()[0];
    EXPECT_EQ(seated["queue_status"], "IN_ROOM");
    EXPECT_EQ(seated["visit_id"], nullptr);
    EXPECT_NE(seated["started_at"], nullptr);

    // First save opens the visit; the reloaded queue then carries it, so the second save reuses it.
    const std::string visit = open_visit();
    ASSERT_EQ(record_vitals(visit, {{"systolicBp", 120}, {"diastolicBp", 80}, {"temperatureC", 36.9}})["success"], true);
    ASSERT_EQ(queue()[0]["visit_id"], visit);
    ASSERT_EQ(record_vitals(visit, {{"pulseRate", 76}})["success"], true);
    // The two vitals saves and the note all land on the one visit, giving one visit row and two
    // vital_signs rows.
    const Json note = call("createClinicalNoteAction",
                           {{"patientId", patient_id}, {"visitId", visit}, {"noteType", "PROGRESS"},
                            {"noteContent", "Patient presented for routine outpatient clinical evaluation."}},
                           doctor);
    ASSERT_EQ(note["success"], true) << note;
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM vital_signs WHERE visit_id = $1", db::Params(visit)), 2);

    // Completing removes the token from the live queue and sets its appointment to COMPLETED.
    ASSERT_EQ(set_status(entry, "COMPLETED", doctor)["success"], true);
    EXPECT_EQ(queue(), Json::array());
    EXPECT_EQ(svc->database().owner().exec("SELECT status FROM appointments")[0].str(0), "COMPLETED");
    // Completing the consultation closes its visit.
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits WHERE status = 'DISCHARGED' AND discharged_at IS NOT NULL"), 1);
}

// Books one appointment for tomorrow and three for today. It then moves two of today's back one
// day, raising their token numbers by 100, and completes one of those two. The queue must list
// today's token and yesterday's open one, but not tomorrow's or the completed one. The desk,
// filtering by this doctor, sees the same two.
TEST_F(OutpatientConsole, TheQueueHoldsTodayAndEarlierOpenTokensButNotLaterDays) {
    const std::string today = dhaka_date_string();
    // Today's Dhaka date shifted by the given number of days, in the same string format.
    const auto day = [&](int offset) { return format_date(*parse_date(today) + std::chrono::days(offset)); };
    const auto book = [&](const std::string& date) {
        const Json r = call("bookAppointmentAction",
                            {{"patientId", patient_id}, {"doctorId", doctor_id}, {"appointmentDate", date}}, desk);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["appointment"]["id"].get<std::string>();
    };
    book(day(1));
    const std::string now = book(today);
    const std::string yesterday = book(today);
    const std::string finished_yesterday = book(today);
    auto owner = svc->database().owner();
    owner.exec("UPDATE appointments SET appointment_date = appointment_date - 1, token_number = token_number + 100 "
               "WHERE id IN ($1, $2)",
               db::Params(yesterday, finished_yesterday));
    owner.exec("UPDATE waiting_queue SET queue_status = 'COMPLETED' WHERE appointment_id = $1",
               db::Params(finished_yesterday));

    std::set<std::string> listed;
    for (const auto& e : queue()) listed.insert(e["appointment_id"].get<std::string>());
    EXPECT_EQ(listed, (std::set<std::string>{now, yesterday}));
    EXPECT_EQ(call("getLiveWaitingQueueAction", {{"doctorId", doctor_id}}, desk)["data"]["queue"].size(), 2u);
}

TEST_F(OutpatientConsole, AReturningPatientsConsultationRecordsIntoANewVisitOfItsDay) {
    // Yesterday's consultation left its visit open.
    const std::string old_visit = open_visit();
    // Moving admitted_at back one day makes the still-open visit belong to yesterday.
    svc->database().owner().exec(
        "UPDATE patient_visits SET admitted_at = admitted_at - interval '1 day' WHERE id = $1", db::Params(old_visit));
    ASSERT_EQ(call("bookAppointmentAction", {{"patientId", patient_id}, {"doctorId", doctor_id}}, desk)["success"], true);
    const Json entry = queue()[0];
    EXPECT_EQ(entry["visit_id"], nullptr) << "an earlier day's visit is not today's encounter";

    // The console opens today's visit; the queue carries it from then on.
    const std::string visit = open_visit();
    EXPECT_EQ(queue()[0]["visit_id"], visit);
    ASSERT_EQ(record_vitals(visit, {{"pulseRate", 80}})["success"], true);
    // Today's vitals go to the new visit, and the old visit gets none.
    EXPECT_EQ(count("SELECT count(*) FROM vital_signs WHERE visit_id = $1", db::Params(old_visit)), 0);

    // Completing discharges only today's visit and the earlier one stays ACTIVE, with exactly one
    // visit UPDATE audit row written.
    ASSERT_EQ(set_status(entry["id"].get<std::string>(), "COMPLETED", doctor)["success"], true);
    auto owner = svc->database().owner();
    EXPECT_EQ(owner.exec("SELECT status FROM patient_visits WHERE id = $1", db::Params(visit))[0].str(0), "DISCHARGED");
    EXPECT_EQ(owner.exec("SELECT status FROM patient_visits WHERE id = $1", db::Params(old_visit))[0].str(0), "ACTIVE");
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'visit' AND action = 'UPDATE'"), 1);
}

// Each case either checks the stored column value or the exact refusal. Temperature is taken in
// °C, so 98.6 lies outside 30-45 and is refused. Three cases succeed, giving three rows, and the
// systolic-only row keeps diastolic_bp null; PostgreSQL renders true as "t".
TEST_F(OutpatientConsole, VitalsAsTheConsoleSendsThemAndTheServiceRangeChecks) {
    const std::string visit = open_visit();
    const struct {
        Json readings;  // what the console sends after its own parsing
        const char* column;
        Json stored;    // the stored value, or null when refused
        const char* error;
    } cases[] = {
        {{{"temperatureC", 37.0}}, "temperature_c", 37.0, nullptr},  // typed 98.6 °F
        {{{"temperatureC", 37.2}}, "temperature_c", 37.2, nullptr},  // typed 37.2 °C
        {{{"systolicBp", 120}}, "systolic_bp", 120, nullptr},         // typed "120"
        {{{"temperatureC", 98.6}}, "", nullptr, "Temperature out of valid range (30-45 °C)."},
        {{{"systolicBp", 30}}, "", nullptr, "Systolic BP out of valid physiological range (40-300 mmHg)."},
        {{{"spo2Pct", 101}}, "", nullptr, "SpO2 out of valid range (50-100 %)."},
        {Json::object(), "", nullptr, "At least one vital sign is required."},
    };
    for (const auto& c : cases) {
        const Json r = record_vitals(visit, c.readings);
        if (c.error) {
            EXPECT_EQ(r["error"], c.error) << c.readings;
            continue;
        }
        ASSERT_EQ(r["success"], true) << r;
        EXPECT_DOUBLE_EQ(r["data"]["vitals"][c.column].get<double>(), c.stored.get<double>()) << c.readings;
    }
    const auto only_systolic = svc->database().owner().exec(
        "SELECT diastolic_bp IS NULL FROM vital_signs WHERE systolic_bp = 120");
    ASSERT_EQ(only_systolic.size(), 1);
    EXPECT_EQ(only_systolic[0].str(0), "t");
    EXPECT_EQ(count("SELECT count(*) FROM vital_signs"), 3);
}

}  // namespace
}  // namespace vhms::test
