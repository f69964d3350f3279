#pragma once
#include <string>
#include <string_view>

#include "access/action.hpp"
#include "modules/public/public_input.hpp"

namespace vhms::public_site {

// The data anonymous pages may read and the two things they may write, each inside the public
// action's transaction (already scoped to the hospital's organisation). Reads return only
// active, published rows and never a patient's name, phone or code.

// Active doctors with department, fee and active weekly sessions, by name.
Json get_public_doctors_directory(db::Transaction& tx, std::string_view org_id);
// A doctor's published sessions with `slot_label`; empty for an unknown or inactive doctor.
Json get_public_doctor_schedules(db::Transaction& tx, std::string_view org_id, std::string_view doctor_id);
// `public_departments_view` by name.
Json get_public_departments(db::Transaction& tx, std::string_view org_id);
// {"queue": [...]}: tokens of today and earlier still WAITING, CALLED or IN_ROOM, with the public
// statuses; the latest call first, then by token.
Json get_public_live_queue(db::Transaction& tx, std::string_view org_id);
// The token status record; `p_date` empty means today in Dhaka.
Json get_public_token_status(db::Transaction& tx, std::string_view org_id, std::string_view token_query,
                             std::string_view p_date);
// Registers or matches the patient, then takes the token through the desk's own numbering.
// Refusals come back as {"success": false, "error": ...}.
Json book_online_appointment(ActionContext& ctx, const OnlineBookingInput& input);
Json submit_public_contact_inquiry(ActionContext& ctx, const ContactInquiryInput& input);
// Active emergency visits, newest arrival first, at most 20.
Json get_emergency_triage_visits(db::Transaction& tx, std::string_view org_id);

}  // namespace vhms::public_site
