/*
 * Adds a recentInvoices section to the intake dossier listing a patient's newest invoices, voided
 * ones included and deleted ones excluded, with the total and status columns renamed.
 */
#include <cstdint>

#include "core/db/json_rows.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::billing {
namespace {
constexpr std::int64_t kInvoicesShown = 5;

// Newest first; the id breaks ties on equal creation times so the cut at kInvoicesShown stays
// stable.
Json recent_invoices(ActionContext& ctx, const std::string& patient_id) {
    return db::rows_json(ctx.tx.exec(
        "SELECT id, invoice_number, grand_total AS total_amount, discount_amount, paid_amount, due_amount, "
        " status AS payment_status, created_at FROM invoices "
        "WHERE patient_id = $1::uuid AND organization_id = $2 AND NOT is_deleted "
        "ORDER BY created_at DESC, id DESC LIMIT $3",
        patient_id, ctx.org_id(), kInvoicesShown));
}
}  // namespace

void register_dossier_invoices() {
    patients::add_patient_record_section(patients::PatientRecordView::intake_dossier,
                                         {"recentInvoices", "billing.view", recent_invoices, nullptr});
}

}  // namespace vhms::billing
