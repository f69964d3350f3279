/*
 * Registers the anonymous public-site actions: directory, schedule and department lists, two live
 * boards, a token lookup, online booking and a contact inquiry. Each action first checks that any
 * organisation the page names is the one served. It then draws on one RateLimiter shared by all
 * actions, keyed by client address, and booking and inquiry also key by phone. Failures are
 * answered with fixed sentences while the cause goes to the log. Database errors that
 * db::is_retryable marks are rethrown instead of answered. The boards are registered as shared
 * answers, with a gate that spends the same per-address read budget before serving a copy.
 */
#include <memory>

#include "core/dhaka_time.hpp"
#include "core/json_text.hpp"
#include "core/log.hpp"
#include "core/rate_limiter.hpp"
#include "modules/public/public_input.hpp"
#include "modules/public/public_limits.hpp"
#include "modules/public/public_module.hpp"
#include "modules/public/public_procedures.hpp"

namespace vhms::public_site {
namespace {

// Booking and inquiry show this sentence to the caller; the read actions only log it and show
// their own sentence.
constexpr const char* kForeignOrganization = "Public services are not available for the requested organization.";
constexpr const char* kTooManyReads = "Too many requests from this network. Please wait a minute and try again.";

// Only ASCII letters change, so an organisation id sent in upper case still matches the served id,
// and other bytes stay as they are.
std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A page may name the organisation it means (`p_org_id`); it must be the one this service's
// public pages act for. Leaving it out means that one.
bool names_served_organization(const Json& args, const std::string& served) {
    const auto it = args.find("p_org_id");
    // A missing or null p_org_id means the served organisation. A non-string value, such as a
    // number, never matches.
    if (it == args.end() || it->is_null()) return true;
    return it->is_string() && lower_ascii(it->get<std::string>()) == lower_ascii(served);
}

// Any non-string value reads as an empty string.
std::string text_arg(const Json& args, const char* name) {
    const auto it = args.find(name);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The fixed strings of one list action. log_error tags database errors and log_exception tags any
// other exception.
struct ListAction {
    const char* field;        // the list's own field beside success and error
    const char* message;      // the one sentence a visitor sees on any failure
    const char* log_error;    // "[getPublicDoctorsAction]"
    const char* log_exception;
};

std::string address_of(const auth::ClientInfo& client) {
    // Clients with no recorded address all share the key "unknown" and so share one budget.
    return client.ip_address.empty() ? std::string("unknown") : client.ip_address;
}

std::string address_of(const ActionContext& ctx) { return address_of(ctx.client); }

bool read_allowed(RateLimiter& limiter, const Limit& reads, const auth::ClientInfo& client) {
    // Every read action, board gates included, uses the "public-read-ip:" key, so one address has
    // a single read budget across all of them.
    return limiter.allow("public-read-ip:" + address_of(client), reads.events, reads.window);
}

bool read_allowed(RateLimiter& limiter, const Limit& reads, const ActionContext& ctx) {
    return read_allowed(limiter, reads, ctx.client);
}

// A board's shared copy counts against the same per-address budget as a fresh read; once the
// budget is spent, the refusal the action gives is given at once, without a worker.
SharedAnswerGate shared_read_gate(std::shared_ptr<RateLimiter> limiter, Limit reads, const char* field) {
    // The refusal is serialised once, when the gate is built, in the same shape list_action's
    // failure gives. A cached board and a fresh read therefore refuse identically.
    const std::string refusal = json_text({{"success", false}, {"error", kTooManyReads}, {field, Json::array()}});
    // The lambda holds its own shared_ptr, so the limiter lives as long as the gate does.
    return [limiter, reads, refusal](const auth::ClientInfo& client) -> std::optional<std::string> {
        if (read_allowed(*limiter, reads, client)) return std::nullopt;
        return refusal;
    };
}

// Reads answer with their list beside `success`; every failure is one fixed sentence and an
// empty list, and the cause goes to the log only.
ActionHandler list_action(std::shared_ptr<RateLimiter> limiter, Limit reads, ListAction a,
                          std::function<Json(ActionContext&, const Json&)> read) {
    return [limiter, reads, a, read = std::move(read)](ActionContext& ctx, const Json& args) -> Json {
        // Every failure carries an empty list under the action's field, so a page can always read
        // that field.
        const auto failure = [&](const char* message) {
            return Json{{"success", false}, {"error", message}, {a.field, Json::array()}};
        };
        try {
            // The organisation check comes before the rate check, so a request for another
            // organisation spends no budget.
            if (!names_served_organization(args, ctx.org_id())) {
                log::warn(a.log_error, {{"error", kForeignOrganization}});
                return failure(a.message);
            }
            // The rate check comes before the read, so a refused request never touches the
            // database.
            if (!read_allowed(*limiter, reads, ctx)) return failure(kTooManyReads);
            return {{"success", true}, {a.field, read(ctx, args)}};
        } catch (const db::DbError& e) {
            // Retryable database errors leave the handler; the rest are logged under log_error and
            // answered with the fixed sentence.
            if (db::is_retryable(e)) throw;
            log::error(a.log_error, {{"error", e.what()}});
            return failure(a.message);
        } catch (const std::exception& e) {
            log::error(a.log_exception, {{"error", e.what()}});
            return failure(a.message);
        }
    };
}

ActionHandler token_status(std::shared_ptr<RateLimiter> limiter, Limit reads) {
    return [limiter, reads](ActionContext& ctx, const Json& args) -> Json {
        // Token failures also carry found=false; a success returns the procedure's own object
        // unchanged.
        const auto failure = [](std::string message) {
            return Json{{"success", false}, {"found", false}, {"error", std::move(message)}};
        };
        constexpr const char* kUnavailable = "Unable to query token status. Please try again.";
        try {
            if (!names_served_organization(args, ctx.org_id())) {
                log::warn("[getPublicTokenStatusAction error]", {{"error", kForeignOrganization}});
                return failure(kUnavailable);
            }
            if (!read_allowed(*limiter, reads, ctx)) return failure(kTooManyReads);
            const std::string query = clean_token_query(text_arg(args, "tokenQuery"));
            // The limit is measured in UTF-16 units after cleaning. "#A-01 " becomes "A-01", which
            // is 4 units and passes, while a 21-unit query is refused.
            if (query.empty() || js_length(query) > 20) return failure("Please enter a valid token number.");
            const std::string date = text_arg(args, "date");
            // The date is optional: an empty date is passed through to the procedure as it is, and
            // only a non-empty date must parse.
            if (!date.empty() && !parse_date(date)) return failure("Please enter the date as YYYY-MM-DD.");
            return get_public_token_status(ctx.tx, ctx.org_id(), query, date);
        } catch (const db::DbError& e) {
            if (db::is_retryable(e)) throw;
            log::error("[getPublicTokenStatusAction error]", {{"error", e.what()}});
            return failure(kUnavailable);
        } catch (const std::exception& e) {
            log::error("[getPublicTokenStatusAction exception]", {{"error", e.what()}});
            return failure(kUnavailable);
        }
    };
}

// A procedure's refusal text, or the sentence for a refusal that gave none.
std::string error_or(const Json& result, const char* fallback) {
    // A missing, non-text or empty "error" falls back. For example, {"success":false,"error":""}
    // yields the fallback sentence.
    const auto it = result.find("error");
    return it != result.end() && it->is_string() && !it->get<std::string>().empty() ? it->get<std::string>()
                                                                                   : std::string(fallback);
}

ActionHandler book_online(std::shared_ptr<RateLimiter> limiter) {
    return [limiter](ActionContext& ctx, const Json& args) -> Json {
        try {
            if (!names_served_organization(args, ctx.org_id())) return action_fail(kForeignOrganization);
            // Input is validated before any booking limit is counted, so a malformed form spends
            // none of the address or phone budget.
            const CheckedBooking checked = check_online_booking(args, dhaka_date_string());
            if (!checked.input) return action_fail(checked.refusal);
            const OnlineBookingInput& in = *checked.input;
            // The address budget is checked first. Because of the ||, a request refused there is
            // never counted against the phone's budget.
            if (!limiter->allow("online-booking-ip:" + address_of(ctx), kBookingsPerAddress.events,
                                kBookingsPerAddress.window) ||
                !limiter->allow("online-booking-phone:" + in.patient_phone, kBookingsPerPhone.events,
                                kBookingsPerPhone.window))
                return action_fail(
                    "Too many online booking requests. Please wait a while before trying again, or contact hospital "
                    "reception.");

            // The procedure's snake_case fields are passed back under the camelCase names the page
            // reads.
            const Json result = book_online_appointment(ctx, in);
            if (!result.value("success", false)) return action_fail(error_or(result, "Online booking slot unavailable."));
            return action_ok({{"appointmentId", result["appointment_id"]},
                              {"tokenNumber", result["token_number"]},
                              {"patientCode", result["patient_code"]},
                              {"appointmentDate", result["appointment_date"]},
                              {"doctorName", result["doctor_name"]},
                              {"roomNumber", result["room_number"]},
                              {"opdFee", result["opd_fee"]}});
        } catch (const db::DbError& e) {
            if (db::is_retryable(e)) throw;
            // The database's own words stay in the log: anonymous callers learn nothing of the schema.
            log::error("[bookOnlineAppointmentAction rpc error]", {{"error", e.what()}});
            return action_fail(
                "Online appointment service is temporarily unavailable. Please try again or contact hospital "
                "reception.");
        } catch (const std::exception& e) {
            log::error("[bookOnlineAppointmentAction exception]", {{"error", e.what()}});
            return action_fail(
                "Appointment booking could not be processed at this time. Please try again or contact hospital "
                "reception.");
        }
    };
}

ActionHandler submit_inquiry(std::shared_ptr<RateLimiter> limiter) {
    return [limiter](ActionContext& ctx, const Json& args) -> Json {
        try {
            // Inquiries follow the same order as bookings: organisation check, validation, address
            // limit, then phone limit.
            if (!names_served_organization(args, ctx.org_id())) return action_fail(kForeignOrganization);
            const CheckedInquiry checked = check_contact_inquiry(args);
            if (!checked.input) return action_fail(checked.refusal);
            if (!limiter->allow("contact-ip:" + address_of(ctx), kInquiriesPerAddress.events,
                                kInquiriesPerAddress.window) ||
                !limiter->allow("contact-phone:" + checked.input->phone, kInquiriesPerPhone.events,
                                kInquiriesPerPhone.window))
                return action_fail("Too many inquiries have been sent. Please try again later or call our hotline.");
            const Json result = submit_public_contact_inquiry(ctx, *checked.input);
            if (!result.value("success", false)) return action_fail(error_or(result, "Submission rejected."));
            return Json{{"success", true}};
        } catch (const db::DbError& e) {
            if (db::is_retryable(e)) throw;
            log::error("[submitContactInquiryAction error]", {{"error", e.what()}});
            return action_fail("Unable to submit inquiry at this time. Please try again later.");
        } catch (const std::exception& e) {
            log::error("[submitContactInquiryAction exception]", {{"error", e.what()}});
            return action_fail("Submission could not be completed at this time. Please try again later.");
        }
    };
}

}  // namespace

// The reads_per_address argument replaces the read event count, while the window still comes from
// kReadsPerAddress. Booking and inquiry use their own fixed limits from public_limits.
void register_public_actions(ActionRegistry& registry, int reads_per_address) {
    // One limiter per service: counts live as long as the process, like the sign-in limits.
    auto limiter = std::make_shared<RateLimiter>();
    const Limit reads{reads_per_address, kReadsPerAddress.window};

    registry.add_public(
        "getPublicDoctorsAction", "Unable to load doctor directory. Please try again later.",
        list_action(limiter, reads, {"doctors", "Unable to load doctor directory. Please try again later.", "[getPublicDoctorsAction]",
                     "[getPublicDoctorsAction exception]"},
                    [](ActionContext& ctx, const Json&) { return get_public_doctors_directory(ctx.tx, ctx.org_id()); }));
    registry.add_public(
        "getPublicDoctorSchedulesAction", "Unable to load doctor schedules. Please try again later.",
        list_action(limiter, reads, {"schedules", "Unable to load doctor schedules. Please try again later.",
                     "[getPublicDoctorSchedulesAction]", "[getPublicDoctorSchedulesAction exception]"},
                    [](ActionContext& ctx, const Json& args) {
                        return get_public_doctor_schedules(ctx.tx, ctx.org_id(), text_arg(args, "doctorId"));
                    }));
    registry.add_public(
        "getPublicDepartmentsAction", "Unable to load departments. Please try again later.",
        list_action(limiter, reads, {"departments", "Unable to load departments. Please try again later.",
                     "[getPublicDepartmentsAction]", "[getPublicDepartmentsAction exception]"},
                    [](ActionContext& ctx, const Json&) { return get_public_departments(ctx.tx, ctx.org_id()); }));
    // The boards' reads: one shared answer, rebuilt when the database announces a change.
    registry.add_public_shared(
        "getLiveWaitingQueueAction", "Unable to load live queue status. Please try again later.",
        list_action(limiter, reads, {"queue", "Unable to load live queue status. Please try again later.",
                     "[getLiveWaitingQueueAction error]", "[getLiveWaitingQueueAction exception]"},
                    [](ActionContext& ctx, const Json&) { return get_public_live_queue(ctx.tx, ctx.org_id())["queue"]; }),
        "queue", shared_read_gate(limiter, reads, "queue"));
    registry.add_public("getPublicTokenStatusAction", "Unable to query token status. Please try again.",
                        token_status(limiter, reads));
    registry.add_public(
        "bookOnlineAppointmentAction",
        "Appointment booking could not be processed at this time. Please try again or contact hospital reception.",
        book_online(limiter));
    registry.add_public("submitContactInquiryAction",
                        "Submission could not be completed at this time. Please try again later.",
                        submit_inquiry(limiter));
    // The gate is given "visits" to match the list's field, not the "triage" name passed before
    // it, so its refusal has the same shape as list_action's.
    registry.add_public_shared(
        "getEmergencyTriageBoardAction", "Unable to load emergency triage board. Please try again later.",
        list_action(limiter, reads, {"visits", "Unable to load emergency triage board. Please try again later.",
                     "[getEmergencyTriageBoardAction]", "[getEmergencyTriageBoardAction exception]"},
                    [](ActionContext& ctx, const Json&) { return get_emergency_triage_visits(ctx.tx, ctx.org_id()); }),
        "triage", shared_read_gate(limiter, reads, "visits"));
}

}  // namespace vhms::public_site
