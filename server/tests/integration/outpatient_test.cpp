/*
 * Integration tests for booking, token numbering, the live waiting queue, and doctor and schedule
 * setup, each run against a fresh service. The fixture signs in a receptionist and an
 * administrator, creates a doctor through createDoctorAction and inserts a patient directly; book,
 * queue and set_status then call the actions with the desk token. The concurrency tests book from
 * plain threads and check that tokens stay unique and that a session's capacity is not exceeded.
 * Other tests check that refusals write nothing and that queue moves keep the appointment status
 * in step.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core/dhaka_time.hpp"
#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

class Outpatient : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        desk = svc->staff_token("receptionist");
        admin = svc->staff_token("hospital_administrator");
        doctor_id = create_doctor("Dr. Test Physician");
        patient_id = insert_patient(hospital_organization_id(), "Rahim Uddin", "VH-0001");
    }

    // Creates the doctor through the administrator's action, so it carries the room and fee that
    // the booking tests read back.
    std::string create_doctor(const std::string& name) {
        const Json r = svc->action("createDoctorAction",
                                   {{"fullName", name}, {"specialization", "Medicine"}, {"bmdcRegNumber", "A-1"},
                                    {"roomNumber", "101"}, {"consultationFee", 500}},
                                   admin);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["doctor"]["id"];
    }

    // Inserts the organisation first if it is missing, then the patient, and returns the patient
    // id. It serves both this hospital and a foreign organisation.
    std::string insert_patient(const std::string& org, const std::string& name, const std::string& code) {
        auto owner = svc->database().owner();
        owner.exec("INSERT INTO organizations (id, name) VALUES ($1, 'Org') ON CONFLICT DO NOTHING", db::Params(org));
        return owner.exec("INSERT INTO patients (organization_id, patient_code, full_name, phone, normalized_phone) "
                          "VALUES ($1, $2, $3, '01712345678', '01712345678') RETURNING id",
                          db::Params(org, code, name))[0]
            .str(0);
    }

    // Books the fixture patient with the fixture doctor; fields in extra replace or add to those
    // two.
    Json book(const Json& extra = Json::object()) {
        Json args = {{"patientId", patient_id}, {"doctorId", doctor_id}};
        args.update(extra);
        return svc->action("bookAppointmentAction", args, desk);
    }

    // Reads the whole live queue as the desk, with no doctor filter.
    Json queue() { return svc->action("getLiveWaitingQueueAction", Json::object(), desk)["data"]["queue"]; }

    Json set_status(const std::string& queue_id, const std::string& status) {
        return svc->action("updateQueueStatusAction", {{"queueId", queue_id}, {"status", status}}, desk);
    }

    long count(const std::string& sql) { return svc->database().owner().exec(sql)[0].i64(0); }

    std::unique_ptr<TestService> svc;
    std::string desk, admin, doctor_id, patient_id;
};

// Twenty threads book the same doctor on the same day. The tokens must be exactly 1 through 20,
// with no gaps or repeats, and each booking leaves one queue row and one audit row.
TEST_F(Outpatient, ConcurrentDesksNeverShareATokenNumber) {
    constexpr int kBookings = 20;
    std::vector<std::thread> desks;
    std::vector<Json> results(kBookings);
    for (int i = 0; i < kBookings; ++i) desks.emplace_back([&, i] { results[i] = book(); });
    for (auto& t : desks) t.join();
    std::set<long> tokens;
    for (const auto& r : results) {
        ASSERT_EQ(r["success"], true) << r;
        tokens.insert(r["data"]["tokenNumber"].get<long>());
    }
    EXPECT_EQ(tokens.size(), static_cast<std::size_t>(kBookings));
    EXPECT_EQ(*tokens.begin(), 1);
    EXPECT_EQ(*tokens.rbegin(), kBookings);
    EXPECT_EQ(count("SELECT count(*) FROM waiting_queue"), kBookings);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'appointment'"), kBookings);
}

TEST_F(Outpatient, TheLastSeatsOfASessionGoToAsManyDesksAsThereAreSeats) {
    // A MONDAY session capped at 2 tokens; 2030-01-07 is a Monday, so every booking below targets
    // this session.
    const std::string schedule = svc->database().owner().exec(
        "INSERT INTO doctor_schedules (organization_id, doctor_id, day_of_week, start_time, end_time, max_tokens) "
        "VALUES ($1, $2, 'MONDAY', '09:00', '13:00', 2) RETURNING id",
        db::Params(hospital_organization_id(), doctor_id))[0].str(0);
    // Eight desks race for the two seats. Exactly two book, and the rest get the fully-booked
    // message.
    std::vector<std::thread> desks;
    std::vector<Json> results(8);
    for (std::size_t i = 0; i < results.size(); ++i)
        desks.emplace_back([&, i] { results[i] = book({{"scheduleId", schedule}, {"appointmentDate", "2030-01-07"}}); });
    for (auto& t : desks) t.join();
    int booked = 0;
    for (const auto& r : results) {
        if (r["success"] == true) {
            ++booked;
        } else {
            EXPECT_EQ(r["error"], "This chamber session is fully booked for 2030-01-07.") << r;
        }
    }
    EXPECT_EQ(booked, 2);
    EXPECT_EQ(count("SELECT count(*) FROM appointments"), 2);
}

// Repeating a request id returns the first booking's token and appointment, with no second
// booking.
TEST_F(Outpatient, ARetriedSubmissionGetsItsFirstTokenAndNoSecondBooking) {
    const std::string request = "5d0c6f3e-8a51-4c2b-9f1e-0b7a2c4d6e81";
    const Json first = book({{"requestId", request}});
    ASSERT_EQ(first["success"], true) << first;
    const Json again = book({{"requestId", request}});
    ASSERT_EQ(again["success"], true) << again;
    EXPECT_EQ(again["data"]["tokenNumber"], first["data"]["tokenNumber"]);
    EXPECT_EQ(again["data"]["appointment"]["id"], first["data"]["appointment"]["id"]);

    // Four concurrent copies of a second request id must all report the same token.
    const std::string racing = "7e2a9b14-3c5d-4e6f-8a7b-9c0d1e2f3a4b";
    std::vector<std::thread> copies;
    std::vector<Json> results(4);
    for (auto& result : results) copies.emplace_back([&] { result = book({{"requestId", racing}}); });
    for (auto& t : copies) t.join();
    for (const auto& r : results) EXPECT_EQ(r["data"]["tokenNumber"], results[0]["data"]["tokenNumber"]) << r;

    // Reusing a request id for a different patient is refused, and a value that is not a request
    // id is rejected. In all, only the two distinct request ids produced appointments and audit
    // rows.
    const std::string someone_else = insert_patient(hospital_organization_id(), "Karim Hossain", "VH-0002");
    EXPECT_EQ(book({{"requestId", request}, {"patientId", someone_else}})["error"],
              "This request was already used for another booking.");
    EXPECT_EQ(book({{"requestId", "again"}})["error"], "Invalid argument requestId: expected a request id");
    EXPECT_EQ(count("SELECT count(*) FROM appointments"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'appointment'"), 2);
}

// The answer embeds the patient and the doctor. With no date given, the appointment is for today
// in Dhaka and starts as a WAITING walk-in.
TEST_F(Outpatient, BookingAnswersWithTheAppointmentPatientAndDoctor) {
    const Json r = book({{"notes", "Fever for 3 days"}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& a = r["data"]["appointment"];
    EXPECT_EQ(r["data"]["tokenNumber"], 1);
    EXPECT_EQ(a["status"], "WAITING");
    EXPECT_EQ(a["source"], "WALKIN");
    EXPECT_EQ(a["appointment_date"], dhaka_date_string());
    EXPECT_EQ(a["patient"]["full_name"], "Rahim Uddin");
    EXPECT_EQ(a["doctor"]["room_number"], "101");
    EXPECT_EQ(a["doctor"]["opd_fee"], 500.0);
    // Each doctor's day has its own numbering.
    const std::string second = create_doctor("Dr. Second");
    EXPECT_EQ(book({{"doctorId", second}})["data"]["tokenNumber"], 1);
    EXPECT_EQ(book({{"appointmentDate", "2030-01-01"}})["data"]["tokenNumber"], 1);
    EXPECT_EQ(book()["data"]["tokenNumber"], 2);
}

// Each refusal names its reason, leaves no appointment and creates no token counter row, so a
// refused booking uses up no number. A nurse token lacks appointments.create.
TEST_F(Outpatient, ForeignPatientsAndDoctorsAreRefusedAndNothingIsWritten) {
    const std::string other_org = "d0000000-0000-0000-0000-000000000004";
    const std::string foreign_patient = insert_patient(other_org, "Someone Else", "X-1");
    const std::string foreign_doctor = svc->database().owner().exec(
        "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
        "VALUES ($1, 'Dr. Elsewhere', 'Medicine', 'B-1') RETURNING id", db::Params(other_org))[0].str(0);
    const struct {
        Json args;
        const char* error;
    } cases[] = {
        {{{"patientId", foreign_patient}}, "Patient not found in this hospital organization."},
        {{{"doctorId", foreign_doctor}}, "Selected doctor is inactive or unavailable."},
        {{{"appointmentDate", "2026-02-30"}}, "Appointment date must be a valid YYYY-MM-DD date."},
        {{{"doctorId", "not-a-uuid"}}, "A consulting doctor must be selected."},
    };
    for (const auto& c : cases) EXPECT_EQ(book(c.args)["error"], c.error) << c.args;
    EXPECT_EQ(count("SELECT count(*) FROM appointments"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM business_counters WHERE series = 'token'"), 0);
    EXPECT_EQ(svc->action("bookAppointmentAction", {{"patientId", patient_id}, {"doctorId", doctor_id}},
                          svc->staff_token("nurse"))["error"],
              "403 Forbidden: Missing required permission [appointments.create]");
}

TEST_F(Outpatient, QueueTransitionsStampTimesLogCallsAndSyncTheAppointment) {
    ASSERT_EQ(book()["success"], true);
    const Json entry = queue()[0];
    const std::string id = entry["id"];
    EXPECT_EQ(entry["queue_status"], "WAITING");
    EXPECT_EQ(entry["patient_name"], "Rahim Uddin");
    EXPECT_EQ(entry["room_number"], "101");
    EXPECT_EQ(entry["doctor"]["full_name"], "Dr. Test Physician");

    // Calling twice logs two token_calls and stamps called_at again.
    ASSERT_EQ(set_status(id, "CALLED")["data"]["updated"], true);
    const std::string first_call = queue()[0]["called_at"];
    ASSERT_EQ(set_status(id, "CALLED")["success"], true);
    EXPECT_EQ(count("SELECT count(*) FROM token_calls"), 2);
    EXPECT_NE(queue()[0]["called_at"], first_call);

    const auto appointment_status = [&] {
        return svc->database().owner().exec("SELECT status FROM appointments")[0].str(0);
    };
    // Each queue status maps to an appointment status: IN_ROOM to IN_CHAMBER, WAITING and CALLED
    // to WAITING, and SKIPPED to NO_SHOW. A skipped entry leaves the live queue, and an unknown
    // status is refused.
    const struct {
        const char* queue_status;
        const char* appointment;
    } steps[] = {{"IN_ROOM", "IN_CHAMBER"}, {"WAITING", "WAITING"}, {"CALLED", "WAITING"}, {"SKIPPED", "NO_SHOW"}};
    for (const auto& s : steps) {
        ASSERT_EQ(set_status(id, s.queue_status)["success"], true) << s.queue_status;
        EXPECT_EQ(appointment_status(), s.appointment) << s.queue_status;
    }
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(set_status(id, "PAUSED")["error"], "Invalid queue status: PAUSED");
}

// Yesterday's booking stays in the live queue. Of the patient's two visits, the entry points to
// the one admitted an hour ago, and a doctor with no bookings gets an empty queue.
TEST_F(Outpatient, LiveQueueKeepsOldEntriesAndPointsAtTheNewestActiveVisit) {
    ASSERT_EQ(book({{"appointmentDate", dhaka_date_string(std::chrono::system_clock::now() - std::chrono::hours(24))}})
                  ["success"],
              true);
    auto owner = svc->database().owner();
    const std::string org = hospital_organization_id();
    owner.exec("INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, admitted_at) VALUES "
               "($1, $2, 'OPD-1', 'OPD', now() - interval '2 days'), ($1, $2, 'OPD-2', 'OPD', now() - interval '1 hour')",
               db::Params(org, patient_id));
    const std::string newest = owner.exec("SELECT id FROM patient_visits WHERE visit_number = 'OPD-2'")[0].str(0);
    const Json q = queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["visit_id"], newest);
    EXPECT_EQ(svc->action("getLiveWaitingQueueAction", {{"doctorId", create_doctor("Dr. Idle")}}, desk)["data"]["queue"],
              Json::array());
}

// A zero fee is accepted, and a doctor given no department gets General Medicine. A negative fee,
// a blank room or a missing name is each refused with one shared message.
TEST_F(Outpatient, DoctorAndScheduleRules) {
    const auto create = [&](const Json& overrides) {
        Json args = {{"fullName", "Dr. A"}, {"specialization", "ENT"}, {"bmdcRegNumber", "A-9"},
                     {"roomNumber", "7"}, {"consultationFee", 0}};
        args.update(overrides);
        return svc->action("createDoctorAction", args, admin);
    };
    const Json free = create(Json::object());
    EXPECT_EQ(free["success"], true) << free;
    EXPECT_EQ(free["data"]["doctor"]["department_name"], "General Medicine");
    for (const Json& bad : {Json{{"consultationFee", -1}}, Json{{"roomNumber", "  "}}, Json{{"fullName", nullptr}}})
        EXPECT_EQ(create(bad)["error"],
                  "Full name, specialization, BMDC reg number, room number, and valid consultation fee are required.");

    const auto schedule = [&](const Json& overrides) {
        Json args = {{"doctorId", doctor_id}, {"dayOfWeek", 0}, {"startTime", "09:00"}, {"endTime", "13:00"}};
        args.update(overrides);
        return svc->action("createDoctorScheduleAction", args, admin);
    };
    // Days accept numbers, with 0 as SUNDAY and 3 as WEDNESDAY, and names in any case with
    // surrounding spaces; per the assertions, 9 is stored as SATURDAY. The end must come after the
    // start, and capacity must be positive. Without maxPatients, each schedule holds 30 tokens.
    const struct {
        Json args;
        const char* day_or_error;
    } cases[] = {
        {{{"dayOfWeek", 9}}, "SATURDAY"},
        {{{"dayOfWeek", " monday "}}, "MONDAY"},
        {{{"dayOfWeek", 3}}, "WEDNESDAY"},
        {{{"endTime", "09:00"}}, "Invalid schedule: End time must be strictly after start time."},
        {{{"startTime", "9:30"}, {"endTime", "10:00"}}, "SUNDAY"},
        {{{"maxPatients", -1}}, "Invalid capacity: Max patients must be greater than 0."},
        {{{"doctorId", "00000000-0000-0000-0000-000000000000"}}, "Doctor not found or belongs to another organization"},
    };
    for (const auto& c : cases) {
        const Json r = schedule(c.args);
        if (r["success"] == true) {
            EXPECT_EQ(r["data"]["schedule"]["day_of_week"], c.day_or_error) << c.args;
            EXPECT_EQ(r["data"]["schedule"]["max_tokens"], 30);
        } else {
            EXPECT_EQ(r["error"], c.day_or_error) << c.args;
        }
    }
    // The doctor now has five schedules: the four accepted cases and this unpublished one.
    EXPECT_EQ(schedule({{"isPublished", false}})["success"], true);
    const Json listed = svc->action("getDoctorSchedulesAction", {{"doctorId", doctor_id}}, desk);
    EXPECT_EQ(listed["data"]["schedules"].size(), 4u);  // the unpublished one is not read back
    EXPECT_EQ(listed["data"]["schedules"][0]["start_time"], "09:30");  // Sunday first, "9:30" padded

    // Deactivating Dr. A directly in the table removes that doctor from the doctors list.
    svc->database().owner().exec("UPDATE doctors SET is_active = false WHERE full_name = 'Dr. A'");
    for (const auto& d : svc->action("getDoctorsAction", Json::object(), desk)["data"]["doctors"])
        EXPECT_NE(d["full_name"], "Dr. A");
}

}  // namespace
}  // namespace vhms::test
