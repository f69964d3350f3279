#pragma once
#include <functional>
#include <string>
#include <vector>

#include "access/action.hpp"

namespace vhms::patients {

// The Patient 360 view and the intake dossier are assembled from sections. The patients module
// answers the registry's own part; every other module adds the part of the record it owns from
// its own folder, when it registers its actions, without touching either action (README.md).
enum class PatientRecordView { patient_360, intake_dossier };

struct PatientRecordSection {
    std::string name;        // the field of the answer that carries the section
    std::string permission;  // key the reader needs to see it; empty: "patients.view" suffices
    // The section for one patient of the caller's organisation (already checked to exist),
    // read inside the action's transaction; never writes.
    std::function<Json(ActionContext&, const std::string& patient_id)> read;
    // Patient 360 only, optional: timeline events made from what `read` returned, each
    // {id, date, type, title, description, performer?, color}.
    std::function<Json(const Json& section)> timeline;
};

// A second section of the same name replaces the first (tests build the service repeatedly).
void add_patient_record_section(PatientRecordView view, PatientRecordSection section);

// Adds every registered section of the view to `answer` and their events to `timeline`. A
// section the reader may not see is null and named in `restrictedSections`; one that fails
// is null and named in `unavailableSections`, and the rest still load.
void add_registered_sections(PatientRecordView view, ActionContext& ctx, const std::string& patient_id, Json& answer,
                             Json& timeline);

}  // namespace vhms::patients
