/*
 * Keeps a process-wide, mutex-guarded list of record sections keyed by view and name. A view's
 * answer is assembled by running each section's reader inside a savepoint.
 */
#include "modules/patients/record_sections.hpp"

#include <algorithm>
#include <mutex>

#include "modules/patients/savepoint.hpp"

namespace vhms::patients {
namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::pair<PatientRecordView, PatientRecordSection>> sections;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Copies the matching sections under the lock, so the readers later run without holding it.
std::vector<PatientRecordSection> sections_of(PatientRecordView view) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<PatientRecordSection> out;
    for (const auto& [v, s] : r.sections)
        if (v == view) out.push_back(s);
    return out;
}
}  // namespace

void add_patient_record_section(PatientRecordView view, PatientRecordSection section) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const auto same = [&](const auto& entry) { return entry.first == view && entry.second.name == section.name; };
    const auto it = std::find_if(r.sections.begin(), r.sections.end(), same);
    // Replacement keeps the section's original position, so the order sections_of returns follows
    // first registration.
    if (it != r.sections.end())
        it->second = std::move(section);
    else
        r.sections.emplace_back(view, std::move(section));
}

void add_registered_sections(PatientRecordView view, ActionContext& ctx, const std::string& patient_id, Json& answer,
                             Json& timeline) {
    Json restricted = Json::array();
    Json unavailable = Json::array();
    for (const auto& section : sections_of(view)) {
        // Set to null first, so every registered name appears in the answer even when it is
        // restricted or its read fails.
        answer[section.name] = nullptr;
        if (!section.permission.empty() && !ctx.has_permission(section.permission)) {
            restricted.push_back(section.name);
            continue;
        }
        Json rows;
        // The savepoint keeps a failing read from aborting the shared transaction, so later
        // sections still run.
        if (!tolerate_failure(ctx.tx, "[PatientRecord] section " + section.name,
                              [&] { rows = section.read(ctx, patient_id); })) {
            unavailable.push_back(section.name);
            continue;
        }
        // Timeline events are made only from a successful read.
        if (section.timeline)
            for (auto& e : section.timeline(rows)) timeline.push_back(std::move(e));
        answer[section.name] = std::move(rows);
    }
    answer["restrictedSections"] = std::move(restricted);
    answer["unavailableSections"] = std::move(unavailable);
}

}  // namespace vhms::patients
