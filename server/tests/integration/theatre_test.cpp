/*
 * Integration tests for operating theatre bookings and room status, all driven through actions as
 * an administrator. SetUp creates a theatre room, a surgeon and an IPD visit. book fills in a
 * complete request for one fixed day in the +06:00 zone and lets each test override or null single
 * fields. The tests cover the order of booking checks, the rule that only live bookings block a
 * slot, room status moving with booking status, concurrent booking, and the daycare list being
 * limited to the organisation.
 */
#include <thread>

#include "integration/inpatient_support.hpp"

namespace vhms::test {
namespace {

// A theatre, a surgeon and an active visit, booked by an administrator (ot.manage).
class Theatre : public InpatientFixture {
protected:
    void SetUp() override {
        InpatientFixture::SetUp();
        // When the base fixture skipped for lack of a database, nothing may be inserted.
        if (IsSkipped()) return;
        admin = svc->staff_token("super_admin");
        room = add_room("OT-1");
        surgeon = scalar(
            "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
            "VALUES ($1, 'Dr. Surgeon', 'General Surgery', 'A-1') RETURNING id",
            db::Params(org()));
        visit = scalar(
            "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) "
            "VALUES ($1, $2, 'IPD-T-1', 'IPD') RETURNING id",
            db::Params(org(), add_patient("Surgical Patient")));
    }
    // An empty organisation means the fixture's own. Another value creates a room that the
    // administrator's organisation must not see.
    std::string add_room(const std::string& number, std::string organization = "") {
        return scalar("INSERT INTO ot_rooms (organization_id, room_number, room_name) VALUES ($1, $2, 'Main') RETURNING id",
                      db::Params(organization.empty() ? org() : organization, number));
    }
    Json book(const std::string& start, const std::string& end, const Json& extra = Json::object()) {
        Json args = {{"visitId", visit},
                     {"otRoomId", room},
                     {"leadSurgeonId", surgeon},
                     {"procedureName", "Laparoscopic Cholecystectomy"},
                     {"scheduledStart", "2030-01-05T" + start + ":00+06:00"},
                     {"scheduledEnd", "2030-01-05T" + end + ":00+06:00"}};
        // update replaces keys in args. A null value is sent as an explicit null, which lets a
        // case clear a required field.
        args.update(extra);
        return call("bookOtSlotAction", args, admin);
    }
    Json set_status(const std::string& booking, const std::string& status) {
        return call("updateOtBookingStatusAction", {{"bookingId", booking}, {"status", status}}, admin);
    }
    std::string room_status() { return status_of("ot_rooms", room); }

    std::string admin, room, surgeon, visit;
};

// Each case breaks two checks at once, or a check that comes later. The reported error therefore
// shows which check runs first. For example, a blank name with start equal to end reports the
// name, and a null room with a null surgeon reports the room.
TEST_F(Theatre, BookingChecksRunInOrderAndOnlyLiveBookingsHoldASlot) {
    const std::string foreign_room = add_room("OT-9", kOtherOrg);
    struct Case {
        Json extra;
        std::string start, end, error;
    };
    const Case cases[] = {
        {{{"procedureName", "  "}, {"otRoomId", nullptr}}, "09:00", "09:00", "Procedure name is required"},
        {{{"otRoomId", nullptr}}, "09:00", "09:00", "Scheduled end time must be after scheduled start time"},
        {{{"otRoomId", nullptr}, {"leadSurgeonId", nullptr}}, "09:00", "10:00", "OT Room is required"},
        {{{"leadSurgeonId", nullptr}, {"visitId", nullptr}}, "09:00", "10:00", "Lead Surgeon is required"},
        {{{"visitId", "00000000-0000-0000-0000-000000000000"}}, "09:00", "10:00", "A valid patient visit is required"},
        {{{"otRoomId", foreign_room}}, "09:00", "10:00", "OT Room not found in this organization"},
        {{{"anesthesiaType", "HYPNOSIS"}}, "09:00", "10:00",
         "Invalid anesthesia type: choose GENERAL, SPINAL, EPIDURAL, LOCAL or SEDATION."},
    };
    for (const auto& c : cases) EXPECT_EQ(book(c.start, c.end, c.extra)["error"], c.error) << c.extra;

    // The lower-case "spinal" is accepted and stored upper-cased, as the query below shows.
    const Json first = book("09:00", "11:30", {{"anesthesiaType", "spinal"}});
    ASSERT_EQ(first["success"], true) << first;
    // The window 11:00 to 12:00 overlaps 09:00 to 11:30. Starting at 11:30, exactly when the first
    // booking ends, is allowed.
    EXPECT_EQ(book("11:00", "12:00")["error"], "OT Room is already booked for the selected time window");
    const Json touching = book("11:30", "12:00");
    ASSERT_EQ(touching["success"], true) << "touching slots do not overlap";
    EXPECT_EQ(scalar("SELECT anesthesia_type || ' ' || ot_charge FROM ot_bookings WHERE id = $1",
                     db::Params(first["data"]["bookingId"].get<std::string>())),
              "SPINAL 5000.00");

    // After the cancel, 11:30 to 13:00 overlaps only the cancelled booking and succeeds. After the
    // completion, 12:00 to 12:30 lies inside the completed booking and also succeeds.
    ASSERT_EQ(set_status(touching["data"]["bookingId"].get<std::string>(), "CANCELLED")["success"], true);
    const Json again = book("11:30", "13:00");
    ASSERT_EQ(again["success"], true) << "a cancelled booking frees its slot";
    const std::string done = again["data"]["bookingId"].get<std::string>();
    ASSERT_EQ(set_status(done, "IN_SURGERY")["success"], true);
    ASSERT_EQ(set_status(done, "COMPLETED")["success"], true);
    EXPECT_EQ(book("12:00", "12:30")["success"], true) << "a completed booking frees its slot";
}

// Moves allowed by the code are SCHEDULED to IN_SURGERY to COMPLETED, and SCHEDULED or IN_SURGERY
// to CANCELLED. IN_SURGERY sets the room to IN_SURGERY, and ending a surgery sets it to
// STERILIZING. markOtRoomReady succeeds only from STERILIZING, so a second call is refused.
TEST_F(Theatre, StatusChangesMoveTheRoomAndOnlyASterilizedRoomTurnsReady) {
    const std::string a = book("08:00", "09:00")["data"]["bookingId"].get<std::string>();
    EXPECT_EQ(set_status(a, "COMPLETED")["error"], "A booking that is SCHEDULED cannot become COMPLETED.");
    ASSERT_EQ(set_status(a, "IN_SURGERY")["success"], true);
    EXPECT_EQ(room_status(), "IN_SURGERY");
    ASSERT_EQ(set_status(a, "COMPLETED")["success"], true);
    EXPECT_EQ(room_status(), "STERILIZING");
    EXPECT_EQ(set_status(a, "CANCELLED")["success"], false) << "a finished surgery stays finished";
    ASSERT_EQ(call("markOtRoomReadyAction", {{"roomId", room}}, admin)["success"], true);
    EXPECT_EQ(room_status(), "AVAILABLE");
    EXPECT_EQ(call("markOtRoomReadyAction", {{"roomId", room}}, admin)["success"], false);

    const std::string b = book("10:00", "11:00")["data"]["bookingId"].get<std::string>();
    ASSERT_EQ(set_status(b, "IN_SURGERY")["success"], true);
    ASSERT_EQ(set_status(b, "CANCELLED")["success"], true);
    EXPECT_EQ(room_status(), "STERILIZING") << "a theatre opened for a surgery needs cleaning even if it stopped";
    const std::string c = book("12:00", "13:00")["data"]["bookingId"].get<std::string>();
    ASSERT_EQ(set_status(c, "CANCELLED")["success"], true);
    // The room is still STERILIZING from booking b. Cancelling c, which never started, leaves it
    // unchanged.
    EXPECT_EQ(room_status(), "STERILIZING") << "cancelling before the start leaves the room as it was";
    EXPECT_EQ(set_status(c, "RESCHEDULED")["success"], false);
}

// Starts run from 09:00 to 09:09 and all end at 10:00, so every pair overlaps and exactly one
// booking may win. Building "09:0" plus i only gives a valid time while i stays at or below 9.
TEST_F(Theatre, TenDesksBookingOverlappingSlotsOfOneRoomGetOneBooking) {
    std::vector<Json> answers(10);
    std::vector<std::thread> desks;
    for (std::size_t i = 0; i < answers.size(); ++i)
        desks.emplace_back([&, i] { answers[i] = book("09:0" + std::to_string(i), "10:00"); });
    for (auto& t : desks) t.join();
    int ok = 0;
    for (const auto& a : answers) ok += a["success"] == true;
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(count("SELECT count(*) FROM ot_bookings"), 1);
}

// One daycare admission is created in each organisation. The administrator sees only DC-1, and the
// nurse token is refused.
TEST_F(Theatre, TheDaycareListIsTheOrganisationsAndNeedsItsPermission) {
    for (const auto& [organization, number] : {std::pair{org(), "DC-1"}, std::pair{std::string(kOtherOrg), "DC-2"}})
        scalar("INSERT INTO daycare_admissions (organization_id, admission_number, patient_id, procedure_name) "
               "VALUES ($1, $2, $3, 'Chemotherapy cycle') RETURNING id",
               db::Params(organization, number, add_patient("Day Patient", organization)));
    const Json list = call("getDaycareAdmissionsAction", Json::object(), admin);
    ASSERT_EQ(list["data"].size(), 1u) << list;
    EXPECT_EQ(list["data"][0]["admission_number"], "DC-1");
    EXPECT_EQ(call("getDaycareAdmissionsAction", Json::object(), nurse)["success"], false);
}

}  // namespace
}  // namespace vhms::test
