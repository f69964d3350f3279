/*
 * Supplies two sections of the Patient 360 view, appointments and prescriptions. Each section
 * pairs a loader with an event builder. The loader reads up to 100 of the patient's rows for the
 * caller's organisation inside the request transaction. The builder turns those rows into timeline
 * events. The prescription loader reuses the prescription store's screen query, so its rows
 * already carry the items array and the doctor object that the event builder reads.
 */
#include "core/db/json_rows.hpp"
#include "modules/outpatient/outpatient_actions.hpp"
#include "modules/outpatient/prescription_store.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::outpatient {
namespace {
// A missing key and a non-string value, including JSON null and numbers, both come back as an
// empty string, so building event text never throws on a sparse row.
std::string text(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Left joins keep appointments that have no queue entry or no doctor. The room is the queue
// entry's non-empty room, else the doctor's room, else empty.
Json appointments(ActionContext& ctx, const std::string& patient_id) {
    return db::rows_json(ctx.tx.exec(
        "SELECT a.id, a.appointment_date, a.token_number, a.status, a.source, a.notes, a.created_at, "
        " w.queue_status, coalesce(nullif(w.room_number, ''), d.room_number, '') AS room_number, "
        " d.id AS doctor_id, coalesce(d.full_name, 'Doctor') AS doctor_name, d.specialization "
        "FROM appointments a LEFT JOIN waiting_queue w ON w.appointment_id = a.id "
        "LEFT JOIN doctors d ON d.id = a.doctor_id "
        "WHERE a.patient_id = $1::uuid AND a.organization_id = $2 "
        "ORDER BY a.appointment_date DESC, a.created_at DESC LIMIT 100",
        patient_id, ctx.org_id()));
}

Json appointment_events(const Json& rows) {
    Json out = Json::array();
    for (const auto& a : rows) {
        // Each event is dated by when the token was created, not by the appointment day, which
        // goes into the description instead. A missing token number prints as 0.
        out.push_back({{"id", "token-" + text(a, "id")},
                       {"date", text(a, "created_at")},
                       {"type", "TOKEN_ISSUED"},
                       {"title", "OPD Serial Token #" + a.value("token_number", Json(0)).dump() + " (" +
                                     text(a, "doctor_name") + ")"},
                       {"description", "Serial for " + text(a, "appointment_date") + " · " + text(a, "source") +
                                           " booking · Status: " + text(a, "status")},
                       {"color", "sky"}});
    }
    return out;
}

Json prescriptions(ActionContext& ctx, const std::string& patient_id) {
    return load_prescriptions(ctx.tx, ctx.org_id(), {.patient_id = patient_id, .limit = 100});
}

Json prescription_events(const Json& rows) {
    Json out = Json::array();
    for (const auto& p : rows) {
        // The medicine count is the length of the items array, 0 when it is absent. The performer
        // is empty when the row has no doctor object.
        out.push_back({{"id", "rx-" + text(p, "id")},
                       {"date", text(p, "created_at")},
                       {"type", "PRESCRIPTION_ISSUED"},
                       {"title", "Prescription Issued (" + text(p, "prescription_number") + ")"},
                       {"description", "Diagnosis: " + text(p, "diagnosis") + " · " +
                                           std::to_string(p.value("items", Json::array()).size()) + " medicine(s)"},
                       {"performer", p.contains("doctor") ? text(p["doctor"], "full_name") : std::string()},
                       {"color", "emerald"}});
    }
    return out;
}
}  // namespace

void register_patient_sections() {
    using patients::PatientRecordView;
    patients::add_patient_record_section(PatientRecordView::patient_360,
                                         {"appointments", "appointments.view", appointments, appointment_events});
    patients::add_patient_record_section(PatientRecordView::patient_360,
                                         {"prescriptions", "prescriptions.view", prescriptions, prescription_events});
}

}  // namespace vhms::outpatient
