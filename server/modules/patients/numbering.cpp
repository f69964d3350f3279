/*
 * Issues the next business number of each series by drawing a count from the per-organisation
 * counters inside the caller's transaction and passing it to the matching formatter. Each function
 * reads today's Dhaka day once. It uses that same day as the counter's period key and in the
 * printed text, so the count and the date shown always agree, even across midnight. Visit counters
 * are keyed by visit type and day, the patient code by calendar year, and the other series by day.
 */
#include "modules/patients/numbering.hpp"

#include <chrono>

#include "core/db/counters.hpp"
#include "core/dhaka_time.hpp"
#include "core/hospital_profile.hpp"
#include "modules/patients/patient_numbers.hpp"

namespace vhms::patients {
namespace {
std::chrono::sys_days today() { return dhaka_day(std::chrono::system_clock::now()); }

std::string year_of(std::chrono::sys_days day) {
    return std::to_string(static_cast<int>(std::chrono::year_month_day(day).year()));
}
}  // namespace

std::string generate_visit_number(db::Transaction& tx, std::string_view organization_id, std::string_view visit_type) {
    const auto day = today();
    // The series name includes the visit type, so OPD and IPD visits on the same day count
    // separately: the third OPD of the day is "OPD-...-0003" whatever the IPD count is.
    const auto n = db::next_business_number(tx, organization_id, "visit:" + std::string(visit_type), format_date(day));
    return format_visit_number(visit_type, day, n);
}

std::string generate_emergency_temp_id(db::Transaction& tx, std::string_view organization_id) {
    const auto day = today();
    return format_emergency_temp_id(day, db::next_business_number(tx, organization_id, "emergency_temp_id", format_date(day)));
}

std::string next_patient_code(db::Transaction& tx, std::string_view organization_id) {
    const auto day = today();
    return format_patient_code(day, db::next_business_number(tx, organization_id, "patient_code", year_of(day)));
}

std::string next_registration_serial(db::Transaction& tx, std::string_view organization_id) {
    const auto day = today();
    const auto n = db::next_business_number(tx, organization_id, "registration_serial", format_date(day));
    // A hospital profile without a "code" entry gives serials starting "VH-".
    return format_registration_serial(hospital_profile().value("code", "VH"), day, n);
}

std::string next_episode_number(db::Transaction& tx, std::string_view organization_id) {
    const auto day = today();
    return format_episode_number(day, db::next_business_number(tx, organization_id, "care_episode", format_date(day)));
}

}  // namespace vhms::patients
