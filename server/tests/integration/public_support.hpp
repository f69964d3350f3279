/*
 * Test fixture for the public-action tests. It builds its data through the real staff actions,
 * using an administrator token to create doctors and schedules and a receptionist token for desk
 * bookings and queue moves. Rows the actions cannot make, such as bare patients, and lookups such
 * as queue ids, go straight through the database owner connection. The `schedules` map, keyed by
 * weekday, lets a booking for any date pick the fixture doctor's session for that day. Dates are
 * counted from the current Dhaka calendar day.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "core/dhaka_time.hpp"
#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {

// The real service over a fresh database with one doctor whose chamber sits every day of the
// week all day long, so any date books; plus the desk and an administrator session.
class PublicFixture : public ::testing::Test {
protected:
    // An organization id other than the hospital's, used by tests that create a second clinic and
    // expect to be refused.
    static constexpr const char* kOtherOrg = "c0000000-0000-0000-0000-000000000003";

    void SetUp() override {
        // Skips the test, instead of failing it, when no test database is available.
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        desk = svc->staff_token("receptionist");
        admin = svc->staff_token("hospital_administrator");
        // Room 201 and fee 700 are the values tests later read back for this doctor.
        doctor_id = create_doctor("Dr. Ayesha Siddiqua", "201", 700);
        // Stores each schedule id under its weekday name, which is the key schedule_on looks up.
        for (const char* day : {"SATURDAY", "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY"})
            schedules[day] = create_schedule(doctor_id, day, "00:00", "23:59");
    }

    static std::string day_after(int days) {
        // Adds whole days to the current Dhaka day before formatting, so the result matches the
        // dates the service uses for bookings and queues.
        return format_date(dhaka_day(std::chrono::system_clock::now()) + std::chrono::days(days));
    }
    static std::string today() { return day_after(0); }

    // Creates the doctor through the administrator action, with a fixed specialization and
    // registration number, and returns the new id from data.doctor.id.
    std::string create_doctor(const std::string& name, const std::string& room, double fee) {
        const Json r = svc->action("createDoctorAction",
                                   {{"fullName", name}, {"specialization", "Medicine"}, {"bmdcRegNumber", "A-77"},
                                    {"roomNumber", room}, {"consultationFee", fee}},
                                   admin);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["doctor"]["id"];
    }

    // By default a session has capacity 30 and is published. Passing false makes a session the
    // public reads must leave out.
    std::string create_schedule(const std::string& doctor, const std::string& day, const std::string& start,
                                const std::string& end, int capacity = 30, bool published = true) {
        const Json r = svc->action("createDoctorScheduleAction",
                                   {{"doctorId", doctor}, {"dayOfWeek", day}, {"startTime", start}, {"endTime", end},
                                    {"maxPatients", capacity}, {"isPublished", published}},
                                   admin);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["schedule"]["id"];
    }

    // Maps the date to its Dhaka weekday and returns the fixture doctor's session for that day.
    // All seven weekdays are filled in, so the lookup finds an entry for any date.
    std::string schedule_on(const std::string& date) { return schedules[dhaka_weekday(date)]; }

    // A valid online booking for the date (today unless told), with the given fields replaced.
    Json booking(const Json& overrides = Json::object(), const std::string& date = "") {
        // An empty date means today.
        const std::string day = date.empty() ? today() : date;
        Json args = {{"p_org_id", hospital_organization_id()},
                     {"doctorId", doctor_id},
                     {"scheduleId", schedule_on(day)},
                     {"appointmentDate", day},
                     {"patientName", "Nasima Akter"},
                     {"patientPhone", "01812345678"},
                     {"patientGender", "FEMALE"},
                     {"patientAge", 34}};
        // Keys in the overrides replace the defaults, so a test can switch doctor, schedule or
        // patient while the other fields stay valid.
        args.update(overrides);
        return args;
    }
    Json book_online(const Json& overrides = Json::object(), const std::string& date = "") {
        return svc->public_action("bookOnlineAppointmentAction", booking(overrides, date));
    }

    // Inserts a patient directly, storing the phone as given in both phone columns, and returns
    // the new id.
    std::string insert_patient(const std::string& name, const std::string& phone, const std::string& code) {
        return svc->database()
            .owner()
            .exec("INSERT INTO patients (organization_id, patient_code, full_name, phone, normalized_phone) "
                  "VALUES ($1, $2, $3, $4, $4) RETURNING id",
                  db::Params(hospital_organization_id(), code, name, phone))[0]
            .str(0);
    }

    Json desk_book(const std::string& patient_id) {
        // Books through the receptionist session with only patient and doctor, and leaves date and
        // session to the action.
        return svc->action("bookAppointmentAction", {{"patientId", patient_id}, {"doctorId", doctor_id}}, desk);
    }
    Json set_status(const std::string& queue_id, const std::string& status) {
        return svc->action("updateQueueStatusAction", {{"queueId", queue_id}, {"status", status}}, desk);
    }
    // Returns the first queue row for the appointment.
    std::string queue_id_of(const std::string& appointment_id) {
        return svc->database()
            .owner()
            .exec("SELECT id FROM waiting_queue WHERE appointment_id = $1", db::Params(appointment_id))[0]
            .str(0);
    }

    // Runs the query on the owner connection and returns the first column of the first row as a
    // 64-bit count.
    long count(const std::string& sql) { return svc->database().owner().exec(sql)[0].i64(0); }

    std::unique_ptr<TestService> svc;
    std::string desk, admin, doctor_id;
    std::map<std::string, std::string> schedules;  // weekday -> schedule id
};

}  // namespace vhms::test
