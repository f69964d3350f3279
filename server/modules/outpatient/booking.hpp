#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::outpatient {

struct BookingRequest {
    std::string organization_id;
    std::string patient_id;
    std::string doctor_id;
    std::optional<std::string> schedule_id;
    std::string appointment_date;  // YYYY-MM-DD, a Dhaka business day
    std::string source = "WALKIN";
    std::optional<std::string> notes;
    std::string created_by;  // empty for online bookings
    std::optional<std::string> request_id;  // the page's key for this submission
};

struct Booking {
    std::string appointment_id;
    std::string queue_id;
    std::int64_t token_number = 0;
    std::string room_number;
    // The appointment row as the desk shows it, with its `patient` and `doctor`.
    Json appointment;
    bool replayed = false;  // an earlier copy of the same submission booked it
};

// One booking inside the caller's transaction: checks that patient, doctor and schedule belong
// to the organisation, then takes the next token of that doctor's day from its counter and
// writes the appointment and its WAITING queue entry. The counter row stays locked until
// commit, so every read comes before it and the session's seats are counted under it. A request
// id already used returns that first booking. Refusals throw ActionError.
Booking book_appointment(db::Transaction& tx, const BookingRequest& request);

// The procedure's result record: success, error, appointment_id, token_number, room_number,
// replayed, and the appointment as the desk shows it.
Json book_staff_appointment_atomic(db::Transaction& tx, const BookingRequest& request);

}  // namespace vhms::outpatient
