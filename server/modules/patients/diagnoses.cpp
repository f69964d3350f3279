/*
 * Records one diagnosis for a patient, optionally tied to a visit, inside the caller's
 * transaction. It audits the diagnosis with its name and type and returns the new row id. An empty
 * user id stores NULL as recorded_by.
 */
#include "modules/patients/diagnoses.hpp"

namespace vhms::patients {

std::string record_diagnosis(ActionContext& ctx, const std::string& patient_id,
                             const std::optional<std::string>& visit_id, const std::string& name,
                             const std::string& type) {
    const std::string id =
        ctx.tx
            .exec(
                "INSERT INTO patient_diagnoses (organization_id, patient_id, visit_id, diagnosis_name, "
                " diagnosis_type, recorded_by) VALUES ($1, $2::uuid, $3::uuid, $4, $5, "
                " nullif($6, '')::uuid) RETURNING id",
                ctx.org_id(), patient_id, visit_id, name, type, ctx.user_id())[0]
            .str(0);
    ctx.audit({"PATIENT", "CREATE", "diagnosis", id, nullptr, {{"name", name}, {"type", type}}});
    return id;
}

}  // namespace vhms::patients
