/*
 * Integration tests for the public booking, contact inquiry and public read actions, run through
 * PublicFixture helpers such as book_online, desk_book, schedule_on and create_schedule. Refusal
 * tests change an otherwise valid request, compare the exact message, and then check that nothing
 * was stored. Cases with two bad fields show which check runs first. Accepted bookings check phone
 * normalisation, name length in UTF-16 units, the confirmation fields and the rows behind them.
 * Other tests share token numbers between desk and online bookings across threads, keep another
 * person's code and token out of answers, refuse full, unpublished or ended sessions, and enforce
 * per-phone and per-address limits.
 */
#include <set>
#include <thread>
#include <vector>

#include "integration/public_support.hpp"

namespace vhms::test {
namespace {

// Messages used by several cases; the others are written inline.
constexpr const char* kRequired =
    "Doctor, published schedule slot, appointment date, patient name, and valid phone are required.";
constexpr const char* kName = "Patient name must be between 2 and 120 characters.";
constexpr const char* kAge = "Please enter a valid age between 0 and 125 years.";
constexpr const char* kNotes = "Notes cannot exceed 500 characters.";
constexpr const char* kPast = "Cannot book appointments for past dates.";
constexpr const char* kPhone = "Please enter a valid 11-digit Bangladeshi mobile number (013/014/015/016/017/018/019).";
constexpr const char* kForeign = "Public services are not available for the requested organization.";

// Concatenates piece times over; zero or negative times gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

class PublicBooking : public PublicFixture {};

// Where a case breaks two fields, the expected message fixes the order. For example, a one-letter
// name with a null phone gives kRequired, and age 126 with 501-character notes gives kAge.
TEST_F(PublicBooking, RefusesInThePagesOrderAndWritesNothing) {
    const std::string yesterday = day_after(-1);
    // Today's Dhaka weekday name appears in the message for a schedule on another day.
    const std::string today_weekday = dhaka_weekday(today());
    const struct {
        Json overrides;
        std::string error;
    } cases[] = {
        {{{"doctorId", nullptr}}, kRequired},
        {{{"scheduleId", ""}}, kRequired},
        {{{"appointmentDate", nullptr}}, kRequired},
        {{{"patientName", "   "}}, kRequired},
        {{{"patientPhone", nullptr}, {"patientName", "A"}}, kRequired},
        {{{"patientName", 42}}, kRequired},
        {{{"patientName", " A "}, {"patientAge", 200}}, kName},
        {{{"patientName", std::string(121, 'a')}}, kName},
        // The page counts UTF-16 units: 1 + 60 two-unit characters is 121.
        {{{"patientName", "a" + repeat("\xF0\x9F\x98\x80", 60)}}, kName},
        {{{"patientName", "Rahim\nUddin"}}, "Patient name contains characters that are not allowed."},
        {{{"patientAge", 126}, {"notes", std::string(501, 'n')}}, kAge},
        {{{"patientAge", -1}}, kAge},
        {{{"patientAge", 28.5}}, kAge},
        {{{"patientAge", "28"}}, kAge},
        {{{"notes", std::string(501, 'n')}, {"appointmentDate", yesterday}}, kNotes},
        {{{"notes", 12}}, kNotes},
        {{{"appointmentDate", yesterday}, {"patientPhone", "01212345678"}}, kPast},
        {{{"appointmentDate", "2026-02-30"}}, "Appointment date must be a valid YYYY-MM-DD date."},
        {{{"appointmentDate", "15/12/2026"}}, "Appointment date must be a valid YYYY-MM-DD date."},
        {{{"appointmentDate", day_after(61)}}, "Online serials can be booked at most 60 days ahead."},
        {{{"patientPhone", "01212345678"}, {"patientGender", "X"}}, kPhone},
        {{{"patientPhone", "0171234567"}}, kPhone},
        {{{"patientGender", "unknown"}}, "Please select a valid gender."},
        {{{"doctorId", "not-a-uuid"}}, "Selected doctor is inactive or unavailable."},
        {{{"doctorId", "00000000-0000-0000-0000-000000000000"}}, "Selected doctor is inactive or unavailable."},
        {{{"scheduleId", "00000000-0000-0000-0000-000000000000"}}, "Selected chamber session is not available."},
        {{{"scheduleId", schedule_on(day_after(1))}},
         "Selected schedule does not match the consultation day of week (" + today_weekday + "). Please pick a valid slot."},
        {{{"p_org_id", kOtherOrg}}, kForeign},
        {{{"p_org_id", 7}}, kForeign},
    };
    // Each case is sent on its own, and its overrides are printed if it fails.
    for (const auto& c : cases) {
        const Json r = book_online(c.overrides);
        EXPECT_EQ(r["success"], false) << c.overrides;
        EXPECT_EQ(r["error"], c.error) << c.overrides;
    }
    EXPECT_EQ(count("SELECT count(*) FROM patients"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM appointments"), 0);
    // No counter rows means no token or patient code number was used up by the refusals.
    EXPECT_EQ(count("SELECT count(*) FROM business_counters"), 0);
}

TEST_F(PublicBooking, AcceptsEveryWrittenFormOfAMobileNumberAndTodayAndNamesMeasuredAsThePageDoes) {
    const struct {
        const char* phone;
        std::string name;
    } cases[] = {
        {"+880 1712-345678", "Karim Hossain"},
        {"8801712345678", "Salma Khatun"},
        {"1712345678", "Babul Mia"},
        {"(017) 1234 5678", repeat("\xE0\xA6\x95", 120)},  // 120 Bengali letters: 360 bytes, 120 units
    };
    // Each case pairs a differently written number with a distinct name, so every booking creates
    // its own patient.
    for (const auto& c : cases) {
        const Json r = book_online({{"patientPhone", c.phone}, {"patientName", c.name}});
        ASSERT_EQ(r["success"], true) << c.phone << " " << r;
    }
    // Four matching rows show that every written form was stored as the same 11-digit number in
    // both columns.
    EXPECT_EQ(count("SELECT count(*) FROM patients WHERE normalized_phone = '01712345678' AND phone = '01712345678'"), 4);
}

TEST_F(PublicBooking, ConfirmsWithTokenPatientCodeDoctorRoomAndFee) {
    // Padded notes and null gender and age: the rows below show the notes trimmed, the gender
    // stored as OTHER and the age left null.
    const Json r = book_online({{"notes", "  Guardian: Abdul Karim  "}, {"patientGender", nullptr}, {"patientAge", nullptr}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& d = r["data"];
    // The first booking of the day gets token 1.
    EXPECT_EQ(d["tokenNumber"], 1);
    EXPECT_EQ(d["appointmentDate"], today());
    EXPECT_EQ(d["doctorName"], "Dr. Ayesha Siddiqua");
    EXPECT_EQ(d["roomNumber"], "201");
    EXPECT_EQ(d["opdFee"], 700.0);
    const std::string code = d["patientCode"];
    EXPECT_TRUE(code.starts_with("P-")) << code;

    // One joined row checks the appointment, its patient and its queue entry together.
    auto owner = svc->database().owner();
    auto row = owner.exec(
        "SELECT a.source, a.status, a.notes, a.schedule_id, p.full_name, p.gender, p.age IS NULL, p.registration_serial, "
        " w.queue_status, w.token_number FROM appointments a JOIN patients p ON p.id = a.patient_id "
        "JOIN waiting_queue w ON w.appointment_id = a.id WHERE a.id = $1",
        db::Params(d["appointmentId"].get<std::string>()));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0].str(0), "ONLINE");
    EXPECT_EQ(row[0].str(1), "WAITING");
    EXPECT_EQ(row[0].str(2), "Guardian: Abdul Karim");
    EXPECT_EQ(row[0].str(3), schedule_on(today()));
    EXPECT_EQ(row[0].str(4), "Nasima Akter");
    EXPECT_EQ(row[0].str(5), "OTHER");
    EXPECT_TRUE(row[0].boolean(6));
    EXPECT_FALSE(row[0].str(7).empty());
    EXPECT_EQ(row[0].str(8), "WAITING");
    EXPECT_EQ(row[0].i64(9), 1);
    // Two audit rows, one for the patient and one for the appointment, with no user and the
    // caller's address.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE user_id IS NULL AND ip_address = '127.0.0.1' "
                    "AND entity_type IN ('patient', 'appointment')"),
              2);

    // A booking for a later day counts that day's tokens on its own.
    const Json later = book_online({{"patientName", "Jamal Uddin"}}, day_after(3));
    ASSERT_EQ(later["success"], true) << later;
    EXPECT_EQ(later["data"]["tokenNumber"], 1);
    EXPECT_EQ(later["data"]["appointmentDate"], day_after(3));
}

// Eight desk and eight online bookings for the same day run on their own threads and draw from one
// token sequence.
TEST_F(PublicBooking, SharesTheDesksTokenNumbersUnderConcurrency) {
    constexpr int kEach = 8;
    std::vector<std::string> patients;
    for (int i = 0; i < kEach; ++i)
        patients.push_back(insert_patient("Desk Patient " + std::to_string(i), "01911000" + std::to_string(100 + i),
                                          "VH-D" + std::to_string(i)));
    std::vector<Json> results(2 * kEach);
    std::vector<std::thread> callers;
    for (int i = 0; i < kEach; ++i) {
        // i is captured by value so each thread keeps its own index. Desk results fill the first
        // half of results and online results the second half.
        callers.emplace_back([&, i] { results[i] = desk_book(patients[i]); });
        callers.emplace_back([&, i] {
            results[kEach + i] = book_online({{"patientName", "Online Patient " + std::to_string(i)},
                                              {"patientPhone", "01511000" + std::to_string(100 + i)}});
        });
    }
    for (auto& t : callers) t.join();
    std::set<long> tokens;
    for (const auto& r : results) {
        ASSERT_EQ(r["success"], true) << r;
        tokens.insert(r["data"]["tokenNumber"].get<long>());
    }
    // Sixteen distinct tokens with minimum 1 and maximum 16 means the numbers 1 to 16 with no gap
    // and no duplicate.
    EXPECT_EQ(tokens.size(), static_cast<std::size_t>(2 * kEach));
    EXPECT_EQ(*tokens.begin(), 1);
    EXPECT_EQ(*tokens.rbegin(), 2 * kEach);
    EXPECT_EQ(count("SELECT count(*) FROM waiting_queue"), 2 * kEach);
    // The next desk booking continues the shared sequence at 17.
    EXPECT_EQ(desk_book(patients[0])["data"]["tokenNumber"], 2 * kEach + 1);
}

TEST_F(PublicBooking, AnAnswerNeverTellsAnotherPersonsCodeOrToken) {
    // An existing patient with a known code that must not appear in any answer.
    const std::string existing = insert_patient("Rahim Uddin", "01712345678", "VH-0001");

    // The same name and phone reuse the record, but whoever typed them is not told its code.
    const Json same = book_online({{"patientName", "  rahim   UDDIN "}, {"patientPhone", "+8801712345678"}});
    // The differently cased and spaced name and the +880 form of the phone match the existing
    // record, so no new patient is created.
    ASSERT_EQ(same["success"], true) << same;
    // The answer's patientCode is empty rather than the matched patient's code.
    EXPECT_EQ(same["data"]["patientCode"], "");
    EXPECT_EQ(same.dump().find("VH-0001"), std::string::npos);
    EXPECT_EQ(count("SELECT count(*) FROM patients"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM appointments WHERE patient_id = '" + existing + "'"), 1);

    // The same phone with a different name creates a second patient. The answer names neither the
    // first patient nor that patient's code.
    const Json other = book_online({{"patientName", "Karima Begum"}, {"patientPhone", "01712345678"}});
    ASSERT_EQ(other["success"], true) << other;
    const std::string answer = other.dump();
    EXPECT_EQ(answer.find("VH-0001"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("Rahim"), std::string::npos) << answer;
    EXPECT_EQ(count("SELECT count(*) FROM patients WHERE normalized_phone = '01712345678'"), 2);
    EXPECT_TRUE(other["data"]["patientCode"].get<std::string>().starts_with("P-")) << other;

    // The same person twice with the same doctor that day is one serial, and its token is not told.
    const Json again = book_online({{"patientName", "Rahim Uddin"}, {"patientPhone", "01712345678"}});
    // The refusal gives the date but not the existing serial's token.
    EXPECT_EQ(again["error"], "A serial is already booked for this patient with this doctor on " + today() +
                                  ". Check it on the token status page, or ask at the reception desk.");
}

TEST_F(PublicBooking, AFullSessionAndAnUnpublishedOrEndedSessionAreRefused) {
    const std::string tomorrow = day_after(1);
    // A session with capacity 1 tomorrow, so the second booking fills over it.
    const std::string small = create_schedule(doctor_id, dhaka_weekday(tomorrow), "08:00", "09:00", 1);
    ASSERT_EQ(book_online({{"scheduleId", small}}, tomorrow)["success"], true);
    EXPECT_EQ(book_online({{"scheduleId", small}, {"patientName", "Second Person"}}, tomorrow)["error"],
              "This chamber session is fully booked for " + tomorrow + ".");

    // The final false creates the schedule unpublished, and it is refused like an unknown one.
    const std::string hidden = create_schedule(doctor_id, dhaka_weekday(tomorrow), "10:00", "11:00", 30, false);
    EXPECT_EQ(book_online({{"scheduleId", hidden}, {"patientName", "Third Person"}}, tomorrow)["error"],
              "Selected chamber session is not available.");

    // A session from 00:00 to 00:01 today has already ended when the test runs.
    const std::string ended = create_schedule(doctor_id, dhaka_weekday(today()), "00:00", "00:01");
    EXPECT_EQ(book_online({{"scheduleId", ended}, {"patientName", "Late Comer"}})["error"],
              "Today's session of this chamber has already ended. Please pick another date or slot.");
}

class PublicLimits : public PublicFixture {};

// Five bookings with the fixture's phone are allowed. The sixth writes the same number in another
// form and is still counted against it.
TEST_F(PublicLimits, OnlineBookingsAreLimitedPerPhoneNumber) {
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(book_online({{"patientName", "Family Member " + std::to_string(i)}})["success"], true) << i;
    const Json sixth = book_online({{"patientName", "Family Member 5"}, {"patientPhone", "+880 1812-345678"}});
    EXPECT_EQ(sixth["error"],
              "Too many online booking requests. Please wait a while before trying again, or contact hospital reception.");
    // Another household from the same address still books.
    EXPECT_EQ(book_online({{"patientName", "Neighbour"}, {"patientPhone", "01612345678"}})["success"], true);
    // Six appointments: the five family bookings plus the neighbour.
    EXPECT_EQ(count("SELECT count(*) FROM appointments"), 6);
}

// One phone may send three inquiries. The refused fourth still counts against the address, and six
// more phones bring the address to its ten, so the next is refused.
TEST_F(PublicLimits, InquiriesAreLimitedPerPhoneNumberAndPerAddress) {
    const auto inquiry = [&](const std::string& phone) {
        return svc->public_action("submitContactInquiryAction", {{"name", "Shirin Akter"},
                                                                 {"phone", phone},
                                                                 {"message", "Is the cardiologist in on Friday?"}});
    };
    const std::string too_many = "Too many inquiries have been sent. Please try again later or call our hotline.";
    for (int i = 0; i < 3; ++i) ASSERT_EQ(inquiry("01311111111")["success"], true);
    EXPECT_EQ(inquiry("01311111111")["error"], too_many);
    // The fourth above was counted against this address too: six more phones fill its ten.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(inquiry("0141111110" + std::to_string(i))["success"], true) << i;
    EXPECT_EQ(inquiry("01511111111")["error"], too_many);
    // Nine stored: three from the first phone and six from the others. The refused ones are not
    // stored.
    EXPECT_EQ(count("SELECT count(*) FROM public_contact_inquiries"), 9);
}

TEST_F(PublicLimits, ReadsAreLimitedPerAddressAndOtherAddressesReadOn) {
    // The live queue is the boards' read, mostly answered from the shared copy.
    struct Case {
        const char* action;
        const char* field;
        const char* address;
        const char* other_address;
    };
    // Each action uses its own pair of addresses so one loop's limit does not affect the other.
    for (const Case& c : {Case{"getPublicDepartmentsAction", "departments", "127.0.0.77", "127.0.0.78"},
                          Case{"getLiveWaitingQueueAction", "queue", "127.0.0.79", "127.0.0.80"}}) {
        // The request goes over HTTP with an explicit source address, so the per-address limit
        // sees that address.
        const auto read_from = [&](const std::string& address) {
            return http_request(svc->port(), "POST", std::string("/api/v1/public/") + c.action, "{}",
                                {{"Content-Type", "application/json"}}, address)
                .json();
        };
        // 1200 reads succeed. The next one is refused with an empty list under the action's own
        // field.
        for (int i = 0; i < 1200; ++i) ASSERT_EQ(read_from(c.address)["success"], true) << c.action << i;
        EXPECT_EQ(read_from(c.address),
                  Json({{"success", false},
                        {"error", "Too many requests from this network. Please wait a minute and try again."},
                        {c.field, Json::array()}}))
            << c.action;
        EXPECT_EQ(read_from(c.other_address)["success"], true) << c.action;
    }
}

class PublicContact : public PublicFixture {};

// A valid inquiry with padded fields and an empty subject. Each case changes it and expects one
// message; a second change in a case shows the check order.
TEST_F(PublicContact, RefusesInOrderAndStoresTheTrimmedInquiry) {
    const Json valid = {{"p_org_id", hospital_organization_id()},
                        {"name", "  Shirin Akter "},
                        {"phone", "+880 1911-222333"},
                        {"email", " shirin.akter@example.com.bd "},
                        {"subject", ""},
                        {"message", "  Please tell me the lab report hours.  "}};
    const struct {
        Json overrides;
        const char* error;
    } cases[] = {
        {{{"name", " "}}, "Name, contact phone, and message are required."},
        {{{"message", nullptr}, {"name", "A"}}, "Name, contact phone, and message are required."},
        {{{"name", "A"}, {"phone", "123"}}, "Name must be between 2 and 120 characters."},
        {{{"name", std::string(121, 'x')}}, "Name must be between 2 and 120 characters."},
        {{{"phone", "01012345678"}, {"email", "bad"}}, "Please provide a valid 11-digit Bangladeshi contact number (013-019)."},
        {{{"email", "no-at-sign.example.com"}, {"message", "short"}}, "Please enter a valid email address."},
        {{{"email", "a@b.c"}}, "Please enter a valid email address."},
        {{{"email", "a@@b.com"}}, "Please enter a valid email address."},
        {{{"email", "a@example.c0m"}}, "Please enter a valid email address."},
        {{{"email", std::string(140, 'a') + "@example.com"}}, "Please enter a valid email address."},
        {{{"message", "123456789"}}, "Message must be at least 10 characters long."},
        {{{"message", std::string(2001, 'm')}}, "Message cannot exceed 2,000 characters."},
        {{{"p_org_id", kOtherOrg}}, kForeign},
    };
    for (const auto& c : cases) {
        // A fresh copy of the valid request for each case, with only the case's keys replaced.
        Json args = valid;
        args.update(c.overrides);
        EXPECT_EQ(svc->public_action("submitContactInquiryAction", args)["error"], c.error) << c.overrides;
    }
    EXPECT_EQ(count("SELECT count(*) FROM public_contact_inquiries"), 0);

    // A successful inquiry answers with success alone and no data.
    EXPECT_EQ(svc->public_action("submitContactInquiryAction", valid), Json({{"success", true}}));
    Json long_subject = valid;
    // The 200-character subject is stored cut to 150 characters. The null email is stored as null,
    // which the coalesce shows as "-".
    long_subject["subject"] = std::string(200, 's');
    long_subject["email"] = nullptr;
    ASSERT_EQ(svc->public_action("submitContactInquiryAction", long_subject)["success"], true);

    auto rows = svc->database().owner().exec(
        "SELECT name, phone, coalesce(email, '-'), subject, message, status, client_ip FROM public_contact_inquiries "
        "ORDER BY created_at");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].str(0), "Shirin Akter");
    // The phone is stored as the 11-digit local form.
    EXPECT_EQ(rows[0].str(1), "01911222333");
    EXPECT_EQ(rows[0].str(2), "shirin.akter@example.com.bd");
    // The empty subject is replaced by the default subject text.
    EXPECT_EQ(rows[0].str(3), "General Hospital Enquiry");
    EXPECT_EQ(rows[0].str(4), "Please tell me the lab report hours.");
    EXPECT_EQ(rows[0].str(5), "NEW");
    EXPECT_EQ(rows[0].str(6), "127.0.0.1");
    EXPECT_EQ(rows[1].str(2), "-");
    EXPECT_EQ(rows[1].str(3), std::string(150, 's'));
}

}  // namespace
}  // namespace vhms::test
