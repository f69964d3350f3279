/*
 * Integration tests for the public actions that answer without a staff session: the doctor
 * directory, departments, doctor schedules, the live waiting queue, token status and the emergency
 * triage board. Each test seeds rows with the fixture helpers or raw SQL on the owner connection.
 * It then calls an action through `call`, which fills in the hospital's organization id, and
 * compares the JSON it gets back. The tests check which rows come back, in what order and with
 * exactly which fields. They also check that patient names never appear and that other
 * organizations are refused. The last tests show that board requests sent with no arguments share
 * one answer, which is refreshed only when a table trigger announces a change.
 */
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "integration/public_support.hpp"

namespace vhms::test {
namespace {

// Collects an object's top-level keys into a sorted set, so a comparison against an expected set
// fails on any extra or missing field, whatever order the fields come in.
std::set<std::string> keys_of(const Json& object) {
    std::set<std::string> keys;
    for (const auto& [k, v] : object.items()) keys.insert(k);
    return keys;
}

class PublicReads : public PublicFixture {
protected:
    // Runs a public action on the hospital's behalf unless the test sets p_org_id itself. The key
    // is checked for presence, not value, so an explicit foreign, empty or numeric id is passed
    // through unchanged.
    Json call(const std::string& action, const Json& args = Json::object()) {
        Json with_org = args;
        if (!with_org.contains("p_org_id")) with_org["p_org_id"] = hospital_organization_id();
        return svc->public_action(action, with_org);
    }
};

TEST_F(PublicReads, DirectoryListsOnlyActiveDoctorsWithTheirPublishedSessions) {
    // Created before any department exists, so they get none.
    const std::string idle = create_doctor("Dr. Idle Without Sessions", "110", 0);
    // Unpublished (last argument false), so this Friday session must not reach the directory and
    // the doctor's schedules stay an empty array.
    create_schedule(idle, "FRIDAY", "16:00", "20:00", 30, false);
    const std::string gone = create_doctor("Dr. Retired", "9", 300);
    auto owner = svc->database().owner();
    // The deactivated doctor must drop out, which is why the directory expects exactly two
    // doctors.
    owner.exec("UPDATE doctors SET is_active = false WHERE id = $1", db::Params(gone));
    const std::string org = hospital_organization_id();
    // Cardiology is stored with a NULL slug but is expected back as "cardiology", so a missing
    // slug is filled in from the name. Child Health keeps its explicit "pediatrics" slug even
    // though its name differs.
    owner.exec("INSERT INTO departments (organization_id, name, slug, description) VALUES "
               "($1, 'Cardiology', NULL, 'Heart care'), ($1, 'Child  Health', 'pediatrics', NULL)",
               db::Params(org));
    // An inactive department must stay out of the department list, which expects only two entries.
    owner.exec("INSERT INTO departments (organization_id, name, is_active) VALUES ($1, 'Closed Ward', false)",
               db::Params(org));
    // Gives the fixture's doctor the Cardiology department and a bio, which the directory must
    // then report.
    owner.exec("UPDATE doctors SET department_id = (SELECT id FROM departments WHERE name = 'Cardiology'), "
               "public_bio = 'Twenty years in cardiology.' WHERE id = $1",
               db::Params(doctor_id));

    const Json r = call("getPublicDoctorsAction");
    ASSERT_EQ(r["success"], true) << r;
    const Json& doctors = r["doctors"];
    ASSERT_EQ(doctors.size(), 2u) << doctors;
    const Json& ayesha = doctors[0];
    EXPECT_EQ(ayesha["full_name"], "Dr. Ayesha Siddiqua");
    EXPECT_EQ(ayesha["opd_fee"], 700.0);
    EXPECT_EQ(ayesha["department_name"], "Cardiology");
    EXPECT_EQ(ayesha["department_slug"], "cardiology");
    EXPECT_EQ(ayesha["public_bio"], "Twenty years in cardiology.");
    // Seven, because the fixture publishes one all-day session for each weekday.
    ASSERT_EQ(ayesha["schedules"].size(), 7u);
    EXPECT_EQ(ayesha["schedules"][0]["day_of_week"], "SATURDAY");  // the week starts on Saturday
    EXPECT_EQ(keys_of(ayesha["schedules"][0]),
              (std::set<std::string>{"day_of_week", "start_time", "end_time", "is_active"}));
    EXPECT_EQ(doctors[1]["full_name"], "Dr. Idle Without Sessions");
    // This doctor has no department, yet the expected name is "General Medicine", so the directory
    // reports that name when a doctor has none.
    EXPECT_EQ(doctors[1]["department_name"], "General Medicine");
    EXPECT_EQ(doctors[1]["schedules"], Json::array());
    EXPECT_EQ(doctors[1]["opd_fee"], 0.0);

    const Json departments = call("getPublicDepartmentsAction");
    ASSERT_EQ(departments["success"], true);
    ASSERT_EQ(departments["departments"].size(), 2u);
    EXPECT_EQ(departments["departments"][0]["name"], "Cardiology");
    EXPECT_EQ(departments["departments"][0]["slug"], "cardiology");
    EXPECT_EQ(departments["departments"][0]["description"], "Heart care");
    EXPECT_EQ(keys_of(departments["departments"][0]), (std::set<std::string>{"id", "name", "slug", "description"}));
    EXPECT_EQ(departments["departments"][1]["slug"], "pediatrics");
    // A NULL description comes back as JSON null rather than being dropped, since the key set
    // above is fixed.
    EXPECT_EQ(departments["departments"][1]["description"], nullptr);
}

TEST_F(PublicReads, SchedulesCarryTheirSlotLabelAndRoom) {
    const std::string doctor = create_doctor("Dr. Rooms", "305", 500);
    // The Monday session gets its own room below, while Saturday keeps the doctor's room 305. The
    // labels show that a session's room takes precedence over the doctor's.
    const std::string with_room = create_schedule(doctor, "MONDAY", "09:00", "13:00");
    svc->database().owner().exec("UPDATE doctor_schedules SET room_number = '12B' WHERE id = $1", db::Params(with_room));
    create_schedule(doctor, "SATURDAY", "16:00", "20:00");
    // Unpublished, so only two of the three sessions are listed.
    create_schedule(doctor, "SUNDAY", "16:00", "20:00", 30, false);

    const Json r = call("getPublicDoctorSchedulesAction", {{"doctorId", doctor}});
    ASSERT_EQ(r["success"], true) << r;
    ASSERT_EQ(r["schedules"].size(), 2u);
    // Saturday comes before Monday because the week is ordered from Saturday. The label has the
    // form "DAY: start - end (Room: X)".
    EXPECT_EQ(r["schedules"][0]["slot_label"], "SATURDAY: 16:00 - 20:00 (Room: 305)");
    EXPECT_EQ(r["schedules"][1]["slot_label"], "MONDAY: 09:00 - 13:00 (Room: 12B)");
    // 30 is create_schedule's default capacity, sent as maxPatients and read back as max_tokens.
    EXPECT_EQ(r["schedules"][1]["max_tokens"], 30);
    EXPECT_EQ(keys_of(r["schedules"][0]), (std::set<std::string>{"id", "day_of_week", "start_time", "end_time",
                                                                 "max_tokens", "room_number", "slot_label"}));

    // Inserted directly, with no room column, so neither the doctor nor the session has a room and
    // the label carries no room suffix.
    const std::string roomless = svc->database().owner().exec(
        "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
        "VALUES ($1, 'Dr. Roomless', 'Medicine', 'A-5') RETURNING id",
        db::Params(hospital_organization_id()))[0].str(0);
    create_schedule(roomless, "TUESDAY", "09:00", "10:00");
    EXPECT_EQ(call("getPublicDoctorSchedulesAction", {{"doctorId", roomless}})["schedules"][0]["slot_label"],
              "TUESDAY: 09:00 - 10:00");
    // A non-UUID string, a number and an id that matches no doctor all get a successful empty
    // list, not an error.
    for (const Json& id : {Json("nonsense"), Json(5), Json("00000000-0000-0000-0000-000000000000")})
        EXPECT_EQ(call("getPublicDoctorSchedulesAction", {{"doctorId", id}}),
                  Json({{"success", true}, {"schedules", Json::array()}}))
            << id;
}

TEST_F(PublicReads, AnotherOrganizationIsNeverServed) {
    // Its own doctor and queue exist, so a leak would show.
    auto owner = svc->database().owner();
    owner.exec("INSERT INTO organizations (id, name) VALUES ($1, 'Elsewhere Clinic')", db::Params(kOtherOrg));
    owner.exec("INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
               "VALUES ($1, 'Dr. Elsewhere', 'Medicine', 'B-1')",
               db::Params(kOtherOrg));
    // Each public list action, paired with the key its list sits under and the fixed message it
    // returns on refusal.
    const struct {
        const char* action;
        const char* list;
        const char* error;
    } cases[] = {
        {"getPublicDoctorsAction", "doctors", "Unable to load doctor directory. Please try again later."},
        {"getPublicDoctorSchedulesAction", "schedules", "Unable to load doctor schedules. Please try again later."},
        {"getPublicDepartmentsAction", "departments", "Unable to load departments. Please try again later."},
        {"getLiveWaitingQueueAction", "queue", "Unable to load live queue status. Please try again later."},
        {"getEmergencyTriageBoardAction", "visits", "Unable to load emergency triage board. Please try again later."},
    };
    for (const auto& c : cases) {
        // A foreign organization, an empty string and a non-string id must each be refused the
        // same way, with an empty list, so nothing from the other clinic can leak.
        for (const Json& org : {Json(kOtherOrg), Json(""), Json(1)}) {
            EXPECT_EQ(call(c.action, {{"p_org_id", org}, {"doctorId", doctor_id}}),
                      Json({{"success", false}, {"error", c.error}, {c.list, Json::array()}}))
                << c.action << " " << org;
        }
    }
    // Token status fails with found false and its own message, and it has no list key.
    EXPECT_EQ(call("getPublicTokenStatusAction", {{"p_org_id", kOtherOrg}, {"tokenQuery", "1"}}),
              Json({{"success", false}, {"found", false}, {"error", "Unable to query token status. Please try again."}}));
    // The hospital's own id in capitals, or no id at all, is the hospital.
    std::string upper = hospital_organization_id();
    // Casting to unsigned char keeps std::toupper defined for every byte of the id.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Only the fixture doctor exists in this test, so a count of 1 shows the capitalized id
    // reaches the hospital and not the other clinic.
    EXPECT_EQ(call("getPublicDoctorsAction", {{"p_org_id", upper}})["doctors"].size(), 1u);
    // Calls the service directly so the request carries no p_org_id key at all.
    EXPECT_EQ(svc->public_action("getPublicDoctorsAction", Json::object())["doctors"].size(), 1u);
}

TEST_F(PublicReads, LiveQueueAndTokenStatusFollowTheDeskWithoutNamingPatients) {
    // The first two bookings are for today and take tokens 1 and 2. The third goes two days ahead
    // and must stay out of today's queue.
    const Json first = book_online();
    const Json second = book_online({{"patientName", "Second Patient"}, {"patientPhone", "01912345678"}});
    const Json ahead = book_online({{"patientName", "Booked Ahead"}, {"patientPhone", "01612345678"}}, day_after(2));
    ASSERT_EQ(first["success"], true) << first;
    ASSERT_EQ(second["success"], true) << second;
    ASSERT_EQ(ahead["success"], true) << ahead;
    const std::string first_queue = queue_id_of(first["data"]["appointmentId"]);
    const std::string second_queue = queue_id_of(second["data"]["appointmentId"]);

    // Every refresh asserts success and hands back only the queue list.
    const auto queue = [&] {
        const Json r = call("getLiveWaitingQueueAction");
        EXPECT_EQ(r["success"], true) << r;
        return r["queue"];
    };
    // Extra arguments such as a date are merged over tokenQuery, and any key they share replaces
    // the default.
    const auto status = [&](const std::string& token, const Json& extra = Json::object()) {
        Json args = {{"tokenQuery", token}};
        args.update(extra);
        return call("getPublicTokenStatusAction", args);
    };

    Json q = queue();
    ASSERT_EQ(q.size(), 2u) << q;  // the booking two days ahead is not in today's hall
    EXPECT_EQ(keys_of(q[0]), (std::set<std::string>{"id", "doctor_name", "room_number", "token_number", "status", "called_at"}));
    EXPECT_EQ(q[0]["status"], "waiting");
    EXPECT_EQ(q[0]["doctor_name"], "Dr. Ayesha Siddiqua");
    EXPECT_EQ(q[0]["room_number"], "201");
    // The default booking's patient is Nasima Akter. The serialized queue must not contain the
    // name anywhere, not just in the listed fields.
    EXPECT_EQ(q.dump().find("Nasima"), std::string::npos);

    // Surrounding spaces and a leading '#' are accepted around the number. Token 1 is still
    // waiting, so one patient is ahead of token 2.
    Json s = status(" #2 ");
    EXPECT_EQ(s["found"], true) << s;
    EXPECT_EQ(s["status"], "waiting");
    EXPECT_EQ(s["status_label"], "Waiting in Queue");
    EXPECT_EQ(s["queue_ahead"], 1);
    EXPECT_EQ(s["room_number"], "201");

    // Both tokens are called in turn, so token 2 holds the more recent call.
    ASSERT_EQ(set_status(first_queue, "CALLED")["success"], true);
    ASSERT_EQ(set_status(second_queue, "CALLED")["success"], true);
    q = queue();
    // Token 2 comes first although token 1 was booked earlier.
    EXPECT_EQ(q[0]["token_number"], 2) << q;  // the latest call leads
    EXPECT_EQ(q[0]["status"], "calling");
    EXPECT_FALSE(q[0]["called_at"].is_null());
    EXPECT_EQ(status("2")["status_label"], "Now Calling");

    // IN_ROOM shows as "serving". A SKIPPED entry leaves the public queue, but its token status
    // still reports "skipped".
    ASSERT_EQ(set_status(first_queue, "IN_ROOM")["success"], true);
    ASSERT_EQ(set_status(second_queue, "SKIPPED")["success"], true);
    q = queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["status"], "serving");
    EXPECT_EQ(status("1")["status_label"], "In Consultation Room");
    EXPECT_EQ(status("2")["status"], "skipped");
    ASSERT_EQ(set_status(first_queue, "COMPLETED")["success"], true);
    EXPECT_EQ(queue(), Json::array());
    // "001" is read as token 1, and a COMPLETED entry is reported as "done" after it has left the
    // queue.
    EXPECT_EQ(status("001")["status"], "done");

    // Token 1 of the day after tomorrow: not today, but said where it is.
    const std::string later = day_after(2);
    // Asks for token 1 tomorrow. Nothing matches, and the answer points to the day-after-tomorrow
    // booking through has_other_date and scheduled_date.
    const Json elsewhere = call("getPublicTokenStatusAction", {{"tokenQuery", "1"}, {"date", day_after(1)}});
    EXPECT_EQ(elsewhere["found"], false);
    EXPECT_EQ(elsewhere["has_other_date"], true);
    EXPECT_EQ(elsewhere["scheduled_date"], later);
    EXPECT_EQ(status("1", {{"date", later}})["status"], "waiting");

    // Queries refused as invalid before any lookup: only a '#' with spaces, a null value, and a
    // string of 21 digits.
    const struct {
        Json query;
        const char* error;
    } refused[] = {
        {" # ", "Please enter a valid token number."},
        {nullptr, "Please enter a valid token number."},
        {std::string(21, '1'), "Please enter a valid token number."},
    };
    for (const auto& c : refused)
        EXPECT_EQ(call("getPublicTokenStatusAction", {{"tokenQuery", c.query}}),
                  Json({{"success", false}, {"found", false}, {"error", c.error}}))
            << c.query;
    // A date that is not in YYYY-MM-DD form is refused with its own message.
    EXPECT_EQ(status("1", {{"date", "tomorrow"}})["error"], "Please enter the date as YYYY-MM-DD.");
    // These are accepted as queries but match no token. They answer success with found false and
    // no other-date hint.
    for (const char* unknown : {"A-01", "99", "12x"}) {
        const Json r = status(unknown);
        EXPECT_EQ(r["success"], true) << unknown;
        EXPECT_EQ(r["found"], false) << unknown;
        EXPECT_EQ(r["has_other_date"], false) << unknown;
    }
}

TEST_F(PublicReads, ATokenNumberHeldByTwoChambersAnswersWithTheOpenOneBookedLast) {
    const std::string second_doctor = create_doctor("Dr. Second Chamber", "302", 500);
    // The second doctor sits on today's Dhaka weekday all day, so both bookings below fall on the
    // same date.
    const std::string day = dhaka_weekday(today());
    const std::string second_schedule = create_schedule(second_doctor, day, "00:00", "23:59");
    const Json first = book_online();
    const Json later = book_online({{"doctorId", second_doctor}, {"scheduleId", second_schedule}, {"patientName", "Later Booking"}});
    ASSERT_EQ(first["data"]["tokenNumber"], 1);
    // Each chamber numbers its own tokens, so both bookings hold token 1 and a bare "1" is
    // ambiguous.
    ASSERT_EQ(later["data"]["tokenNumber"], 1);

    const auto answer = [&] { return call("getPublicTokenStatusAction", {{"tokenQuery", "1"}}); };
    // While both are open, the later booking answers.
    EXPECT_EQ(answer()["doctor_name"], "Dr. Second Chamber");
    // Once the later one is completed, the query falls back to the open one that remains.
    ASSERT_EQ(set_status(queue_id_of(later["data"]["appointmentId"]), "COMPLETED")["success"], true);
    EXPECT_EQ(answer()["doctor_name"], "Dr. Ayesha Siddiqua");
    EXPECT_EQ(answer()["room_number"], "201");
}

TEST_F(PublicReads, TriageBoardReadsTheOpenEmergencyVisitsNewestFirst) {
    auto owner = svc->database().owner();
    const std::string org = hospital_organization_id();
    const std::string patient = insert_patient("Emergency Patient", "01711111111", "VH-E1");
    // Twenty-two emergency visits, with visit i admitted i minutes ago. Odd i gets "red" and even
    // i gets "GREEN".
    for (int i = 0; i < 22; ++i)
        owner.exec("INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, triage_priority, "
                   " chief_complaint, admitted_at) VALUES ($1, $2, $3, 'EMERGENCY', $4, 'Chest pain', "
                   " now() - make_interval(mins => $5::int))",
                   db::Params(org, patient, "ER-" + std::to_string(i), i % 2 ? "red" : "GREEN", i));
    // The discharged emergency visit and the active OPD visit are both stamped now, which is newer
    // than every ER-n visit. If either were shown, ER-0 would not lead the board.
    owner.exec("INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, status, admitted_at) "
               "VALUES ($1, $2, 'ER-OUT', 'EMERGENCY', 'DISCHARGED', now()), ($1, $2, 'OPD-1', 'OPD', 'ACTIVE', now())",
               db::Params(org, patient));

    const Json r = call("getEmergencyTriageBoardAction");
    ASSERT_EQ(r["success"], true) << r;
    const Json& visits = r["visits"];
    // The board holds 20 entries, so ER-20 and ER-21, the two oldest, are cut.
    ASSERT_EQ(visits.size(), 20u);
    EXPECT_EQ(visits[0]["visit_number"], "ER-0");
    // visits[1] is ER-1 (i = 1, one minute old), which was inserted as "red" and comes back as
    // stored.
    EXPECT_EQ(visits[1]["triage_priority"], "red");
    EXPECT_EQ(visits[19]["visit_number"], "ER-19");
    EXPECT_EQ(keys_of(visits[0]), (std::set<std::string>{"id", "visit_number", "triage_priority", "chief_complaint",
                                                         "admitted_at", "status"}));
    // The patient's name must not appear anywhere in the response.
    EXPECT_EQ(r.dump().find("Emergency Patient"), std::string::npos);
}

// The lobby board polls every 4 s: a change must reach it within that.
bool within_one_poll(const std::function<bool()>& done) {
    // The deadline is taken from the steady clock so that wall-clock changes cannot stretch or cut
    // the wait.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // `done` is tested before any sleep, so an immediate success costs nothing. It may run many
    // times, so it must be safe to repeat.
    while (!done()) {
        // The deadline is checked only after a failed try, so the last try may start just past
        // four seconds.
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(PublicReads, BoardsShareOneAnswerUntilTheDatabaseAnnouncesAChange) {
    auto owner = svc->database().owner();
    // As the boards ask: no arguments.
    const auto board = [&](const char* action) { return svc->public_action(action, Json::object()); };
    // A change made with its table's notice switched off, which only a fresh read can see.
    const auto unannounced = [&](const char* table, const char* trigger, const std::string& sql, const db::Params& p) {
        // Disables the named trigger, runs the change, then enables the trigger again, so the
        // change happens without any notice being sent.
        owner.exec_script(std::string("ALTER TABLE ") + table + " DISABLE TRIGGER " + trigger);
        owner.exec(sql, p);
        owner.exec_script(std::string("ALTER TABLE ") + table + " ENABLE TRIGGER " + trigger);
    };
    const Json booked = desk_book(insert_patient("Board Patient", "01711111112", "VH-B1"));
    ASSERT_EQ(booked["success"], true) << booked;
    // A desk booking puts the fixture doctor's patient into today's queue, which gives the board a
    // row to read.
    const std::string queue_id = queue_id_of(booked["data"]["appointment"]["id"]);

    // Once the service listens, an unannounced rename stays off the shared answer.
    int renames = 0;
    // Before the service is listening, a rename may still show up on a fresh read. Each try
    // renames again with a new number, until an unannounced rename leaves the shared answer
    // unchanged.
    ASSERT_TRUE(within_one_poll([&] {
        const Json before = board("getLiveWaitingQueueAction")["queue"][0]["doctor_name"];
        unannounced("doctors", "doctors_notify", "UPDATE doctors SET full_name = $1 WHERE id = $2",
                    db::Params("Dr. Renamed " + std::to_string(++renames), doctor_id));
        return board("getLiveWaitingQueueAction")["queue"][0]["doctor_name"] == before;
    }));
    // `renames` counts the tries, so this rebuilds the last name that was written.
    const std::string latest = "Dr. Renamed " + std::to_string(renames);
    // The shared board answer still shows an older name.
    EXPECT_NE(board("getLiveWaitingQueueAction")["queue"][0]["doctor_name"], latest);
    // A request with arguments is answered afresh.
    EXPECT_EQ(call("getLiveWaitingQueueAction")["queue"][0]["doctor_name"], latest);

    // The desk's call is announced: the board shows it (and the rename) within one poll.
    ASSERT_EQ(set_status(queue_id, "CALLED")["success"], true);
    // The desk's status change goes through announced tables, so the board refreshes. That refresh
    // also picks up the silent rename.
    EXPECT_TRUE(within_one_poll([&] { return board("getLiveWaitingQueueAction")["queue"][0]["status"] == "calling"; }));
    EXPECT_EQ(board("getLiveWaitingQueueAction")["queue"][0]["doctor_name"], latest);

    const std::string patient = insert_patient("Emergency Board Patient", "01711111113", "VH-E2");
    // The same insert is run once silently and once announced, with only the visit number
    // differing.
    const std::string visit =
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, triage_priority) "
        "VALUES ($1, $2, $3, 'EMERGENCY', 'RED')";
    // Reads the board once so that it holds an answer with no emergency visits.
    EXPECT_EQ(board("getEmergencyTriageBoardAction")["visits"].size(), 0u);
    unannounced("patient_visits", "patient_visits_notify_insert", visit,
                db::Params(hospital_organization_id(), patient, "ER-SILENT"));
    // The silent insert does not reach the shared answer.
    EXPECT_EQ(board("getEmergencyTriageBoardAction")["visits"].size(), 0u);
    owner.exec(visit, db::Params(hospital_organization_id(), patient, "ER-ANNOUNCED"));
    // The announced insert triggers a fresh read, which returns both visits, including the silent
    // one.
    EXPECT_TRUE(within_one_poll([&] { return board("getEmergencyTriageBoardAction")["visits"].size() == 2u; }));
}

TEST_F(PublicReads, StaffQueueOfTheSameNameStillNeedsASession) {
    // The staff action with the same name, sent with an empty session token, is rejected as
    // unauthorized.
    EXPECT_EQ(svc->action("getLiveWaitingQueueAction", Json::object(), ""),
              Json({{"success", false}, {"error", "401 Unauthorized"}}));
    // A staff-only action is not served on the public route, which answers 404.
    EXPECT_EQ(svc->post("/api/v1/public/updateQueueStatusAction", Json::object()).status, 404);
}

}  // namespace
}  // namespace vhms::test
