/*
 * Flattens a patient's clinical rows into one list of display events and sorts it newest first.
 * Small helpers read row fields as text, build the uniform event object and summarise vitals.
 * gather appends events in a fixed order: registration, visits, clinical rows only when a visit
 * exists, then documents and module events. build_patient_timeline parses each event's date to
 * order them, and a failure while gathering is logged, with the events already made still
 * returned.
 */
#include "modules/patients/patient_timeline.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/log.hpp"
#include "modules/patients/patient_rules.hpp"

namespace vhms::patients {
namespace {
// Missing and null fields become empty strings. Strings come back as stored, and any other JSON
// value as its serialised text, e.g. the number 5 as "5".
std::string text(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// 120 -> "120", 37.5 -> "37.5": readings as a person writes them.
std::string number(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return "";
    if (!it->is_number()) return text(row, key);
    const double d = it->get<double>();
    // Whole values print without a decimal point. Other values go through a default stream, which
    // keeps six significant digits, so 37.456789 prints as "37.4568".
    if (d == std::floor(d)) return std::to_string(static_cast<long long>(d));
    std::ostringstream out;
    out << d;
    return out.str();
}

Json event(const std::string& id, const std::string& date, const char* type, std::string title,
           std::string description, const char* color) {
    return {{"id", id}, {"date", date}, {"type", type}, {"title", std::move(title)},
            {"description", std::move(description)}, {"color", color}};
}

std::string or_else(const std::string& v, const char* fallback) { return v.empty() ? fallback : v; }

void add_visit_events(Json& out, const Json& v) {
    const std::string id = text(v, "id");
    const std::string type = text(v, "visit_type");
    const std::string number = text(v, "visit_number");
    const std::string complaint = text(v, "chief_complaint");
    const std::string at = text(v, "admitted_at");
    // Only these three visit types produce an encounter event, but a visit of any type can still
    // yield the discharge event below.
    if (type == "OPD")
        out.push_back(event("opd-" + id, at, "OPD_REGISTERED", "OPD Consultation (" + or_else(number, "Encounter") + ")",
                            or_else(complaint, "Outpatient general consultation initiated."), "blue"));
    else if (type == "EMERGENCY")
        out.push_back(event("er-" + id, at, "EMERGENCY_REGISTERED",
                            "Emergency Department Arrival [Triage: " + or_else(text(v, "triage_priority"), "RED") + "]",
                            or_else(complaint, "Emergency triage registered."), "red"));
    else if (type == "IPD")
        out.push_back(event("ipd-" + id, at, "IPD_ADMITTED",
                            "IPD Hospital Admission (" + or_else(number, "Inpatient") + ")",
                            or_else(complaint, "Patient formally admitted to ward/cabin."), "purple"));
    // The discharge title repeats the raw visit_type, e.g. "Discharged from IPD".
    const std::string discharged = text(v, "discharged_at");
    if (!discharged.empty())
        out.push_back(event("discharge-" + id, discharged, "DISCHARGED", "Discharged from " + type,
                            "Encounter formally closed. Status: " + text(v, "status") + ".", "gray"));
}

std::string vitals_summary(const Json& row) {
    std::vector<std::string> parts;
    const std::string sys = number(row, "systolic_bp"), dia = number(row, "diastolic_bp");
    // Blood pressure is shown only when both readings exist. Example: 120, 80 and pulse 72 give
    // "BP: 120/80 mmHg • Pulse: 72 bpm".
    if (!sys.empty() && !dia.empty()) parts.push_back("BP: " + sys + "/" + dia + " mmHg");
    if (const auto p = number(row, "pulse_rate"); !p.empty()) parts.push_back("Pulse: " + p + " bpm");
    if (const auto s = number(row, "spo2_pct"); !s.empty()) parts.push_back("SpO2: " + s + "%");
    if (const auto t = number(row, "temperature_c"); !t.empty()) parts.push_back("Temp: " + t + "°C");
    if (parts.empty()) return "Clinical vitals captured.";
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : " • ") + p;
    return joined;
}

void gather(Json& out, const ClinicalRecord& r) {
    const Json& p = r.patient;
    out.push_back(event("reg-" + text(p, "id"), text(p, "created_at"), "PATIENT_REGISTERED",
                        "Patient Registered into System",
                        "Patient ID " + text(p, "patient_code") + " generated for " + text(p, "full_name") + ".",
                        "green"));
    for (const auto& v : r.visits) add_visit_events(out, v);
    // Vitals, diagnoses, notes and transfers are skipped entirely for a patient with no visits,
    // even when such rows were passed in.
    if (!r.visits.empty()) {
        for (const auto& row : r.vitals)
            out.push_back(event("vital-" + text(row, "id"), text(row, "recorded_at"), "VITAL_RECORDED",
                                "Vital Signs Recorded", vitals_summary(row), "teal"));
        for (const auto& row : r.diagnoses) {
            std::string description = "Type: " + text(row, "diagnosis_type");
            if (const auto code = text(row, "icd_code"); !code.empty()) description += " (ICD: " + code + ")";
            out.push_back(event("dx-" + text(row, "id"), text(row, "recorded_at"), "DIAGNOSIS_RECORDED",
                                "Diagnosis: " + text(row, "diagnosis_name"), description, "orange"));
        }
        for (const auto& row : r.notes) {
            Json e = event("note-" + text(row, "id"), text(row, "created_at"), "NOTE_CREATED",
                           "Clinical Note (" + text(row, "note_type") + ")", text(row, "note_content"), "indigo");
            // Notes are the only events here given a performer field.
            e["performer"] = or_else(text(row, "author_name"), "Physician / Nurse");
            out.push_back(std::move(e));
        }
        for (const auto& row : r.transfers)
            out.push_back(event("transfer-" + text(row, "id"), text(row, "transfer_time"), "PATIENT_TRANSFERRED",
                                "Ward / Bed Transfer", text(row, "reason"), "amber"));
    }
    for (const auto& row : r.documents)
        out.push_back(event("doc-" + text(row, "id"), text(row, "created_at"), "DOCUMENT_UPLOADED",
                            "Medical Document Vaulted: " + text(row, "file_name"),
                            text(row, "file_type").empty() ? "Medical File" : "Category: " + text(row, "file_type"),
                            "slate"));
    for (const auto& e : r.module_events) out.push_back(e);
}
}  // namespace

Json build_patient_timeline(const ClinicalRecord& record) {
    Json events = Json::array();
    // gather pushes into events as it goes, so on an exception the events already added are kept
    // and sorted.
    try {
        gather(events, record);
    } catch (const std::exception& e) {
        log::error("Timeline aggregation failed:", {{"error", e.what()}});
    }
    std::vector<std::pair<TimePoint, Json>> keyed;
    for (auto& e : events) {
        const auto t = parse_iso_timestamp(e.value("date", ""));
        // A missing or unparseable date maps to the earliest time point, so such events sort to
        // the end.
        keyed.emplace_back(t.value_or(TimePoint::min()), std::move(e));
    }
    // Sorted descending by time. stable_sort keeps gather order among equal times, so two events
    // with the same timestamp stay in the order they were added.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Json sorted = Json::array();
    for (auto& [t, e] : keyed) sorted.push_back(std::move(e));
    return sorted;
}

}  // namespace vhms::patients
