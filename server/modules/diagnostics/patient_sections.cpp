/*
 * Adds a patient's diagnostic orders, newest first and at most 100 of them, as the
 * "diagnosticOrders" section of the patient 360 record view, shown only with the lab.view
 * permission.
 */
#include "modules/diagnostics/diagnostics_actions.hpp"
#include "modules/diagnostics/order_views.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::diagnostics {
namespace {
constexpr std::int64_t kOrdersShown = 100;

Json patient_orders(ActionContext& ctx, const std::string& patient_id) {
    return load_order_views(ctx.tx, ctx.org_id(), {.patient_id = patient_id, .limit = kOrdersShown});
}
}  // namespace

void register_patient_sections() {
    patients::add_patient_record_section(patients::PatientRecordView::patient_360,
                                         {"diagnosticOrders", "lab.view", patient_orders, nullptr});
}

}  // namespace vhms::diagnostics
