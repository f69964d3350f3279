/*
 * Adds an invoices section to the patient 360 record. patient_invoices loads up to kInvoicesShown
 * of the patient's invoices of any status, newest first. invoice_events turns each loaded row into
 * an INVOICE_ISSUED timeline event.
 */
#include <string>

#include "modules/billing/billing_actions.hpp"
#include "modules/billing/invoice_reads.hpp"
#include "modules/patients/record_sections.hpp"

namespace vhms::billing {
namespace {
constexpr std::int64_t kInvoicesShown = 100;

// Missing or null keys give empty text. Strings come back as they are, and other JSON values, such
// as numeric amounts, come back as their JSON text.
std::string text(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

Json patient_invoices(ActionContext& ctx, const std::string& patient_id) {
    return load_invoices(ctx.tx, ctx.org_id(), {.limit = kInvoicesShown, .patient_id = patient_id, .status = {}});
}

Json invoice_events(const Json& rows) {
    Json out = Json::array();
    for (const auto& i : rows) {
        // The event date is the invoice's created_at, not a payment date. The description joins
        // grand total, due and status as loaded.
        out.push_back({{"id", "invoice-" + text(i, "id")},
                       {"date", text(i, "created_at")},
                       {"type", "INVOICE_ISSUED"},
                       {"title", "Invoice Issued (" + text(i, "invoice_number") + ")"},
                       {"description", "Grand total: " + text(i, "grand_total") + " · Due: " + text(i, "due_amount") +
                                           " · Status: " + text(i, "status")},
                       {"color", "amber"}});
    }
    return out;
}
}  // namespace

void register_invoice_patient_section() {
    patients::add_patient_record_section(patients::PatientRecordView::patient_360,
                                         {"invoices", "billing.view", patient_invoices, invoice_events});
}

}  // namespace vhms::billing
