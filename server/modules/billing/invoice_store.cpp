#include "modules/billing/invoice_store.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "modules/finance/ledger.hpp"

namespace vhms::billing {
namespace {

constexpr std::string_view kLiveReferenceIndex = "invoice_items_live_reference";

Money money(const db::Row& row, int col) { return Money::parse(row.str(col)).value_or(Money()); }

// Revenue by line category, in the order the categories first appear.
std::vector<std::pair<std::string, Money>> revenue_by_category(const std::vector<InvoiceLine>& lines) {
    std::vector<std::pair<std::string, Money>> out;
    for (const auto& line : lines) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == line.category; });
        if (it == out.end()) out.emplace_back(line.category, line.total());
        else it->second += line.total();
    }
    return out;
}

}  // namespace

InvoiceRow lock_invoice(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id) {
    if (!args::is_uuid(invoice_id)) throw ActionError("Invoice not found.");
    const auto r = tx.exec(
        "SELECT id, invoice_number, patient_id, grand_total::text, paid_amount::text, due_amount::text, is_voided, "
        " journal_entry_id FROM invoices WHERE organization_id = $1 AND id = $2::uuid AND NOT is_deleted FOR UPDATE",
        org_id, invoice_id);
    if (r.empty()) throw ActionError("Invoice not found.");
    return {.id = r[0].str(0),
            .invoice_number = r[0].str(1),
            .patient_id = r[0].str(2),
            .grand_total = money(r[0], 3),
            .paid = money(r[0], 4),
            .due = money(r[0], 5),
            .is_voided = r[0].boolean(6),
            .journal_entry_id = r[0].is_null(7) ? std::nullopt : std::optional<std::string>(r[0].str(7))};
}

void refuse_voided(const InvoiceRow& invoice) {
    if (invoice.is_voided)
        throw ActionError("Invoice " + invoice.invoice_number + " is void and can no longer be changed.");
}

void insert_invoice_items(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id,
                          const std::vector<InvoiceLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        if (line.reference_id) {
            const auto billed = tx.exec(
                "SELECT i.invoice_number FROM invoice_items it JOIN invoices i ON i.id = it.invoice_id "
                "WHERE it.organization_id = $1 AND it.reference_id = $2 AND NOT it.invoice_voided AND i.id <> $3::uuid",
                org_id, *line.reference_id, invoice_id);
            if (!billed.empty())
                throw ActionError("\"" + line.item_name + "\" is already billed on invoice " + billed[0].str(0) +
                                  ". Remove the line or void that invoice first.");
        }
        try {
            tx.exec("INSERT INTO invoice_items (organization_id, invoice_id, line_number, item_name, service_category, "
                    " unit_price, quantity, total_price, reference_id) "
                    "VALUES ($1, $2::uuid, $3, $4, $5, $6::numeric, $7::numeric / 100, $8::numeric, $9)",
                    org_id, invoice_id, static_cast<std::int64_t>(i + 1), line.item_name, line.category, line.unit_price,
                    line.quantity_hundredths, line.total(), line.reference_id);
        } catch (const db::DbError& e) {
            // Another desk billed the same charge in the same moment and committed first.
            if (e.sqlstate() == "23505" && std::string_view(e.what()).find(kLiveReferenceIndex) != std::string_view::npos)
                throw ActionError("\"" + line.item_name +
                                  "\" was just billed on another invoice. Reload the patient's unbilled services.");
            throw;
        }
    }
}

std::optional<ChargePosting> post_invoice_charge(db::Transaction& tx, std::string_view org_id,
                                                 const InvoiceRow& invoice, const std::vector<InvoiceLine>& lines,
                                                 const InvoiceTotals& totals, std::string_view posted_by) {
    if (totals.grand_total + totals.discount == Money()) return std::nullopt;
    finance::JournalEntryInput entry{.description = "Invoice " + invoice.invoice_number,
                                     .reference_type = "INVOICE",
                                     .reference_id = invoice.id,
                                     .source_module = "BILLING",
                                     .posted_by = std::string(posted_by)};
    entry.lines.push_back(finance::debit_line(finance::kPatientsReceivable, totals.grand_total, "Patient's bill"));
    entry.lines.push_back(finance::debit_line(finance::kDiscountsAllowed, totals.discount, "Concession"));
    for (const auto& [category, amount] : revenue_by_category(lines))
        entry.lines.push_back(finance::credit_line(finance::revenue_account_for(category), amount, category));
    entry.lines.push_back(finance::credit_line(finance::kVatPayable, totals.tax, "VAT"));
    const finance::PostedEntry posted = finance::post_journal_entry(tx, org_id, entry);
    tx.exec("UPDATE invoices SET journal_entry_id = $2::uuid WHERE id = $1::uuid", invoice.id, posted.entry_id);
    return ChargePosting{posted.entry_id, posted.entry_number};
}

void reverse_invoice_charge(db::Transaction& tx, std::string_view org_id, const InvoiceRow& invoice,
                            std::string_view reason, std::string_view posted_by) {
    if (!invoice.journal_entry_id) return;
    finance::reverse_journal_entry(tx, org_id,
                                   {.entry_id = *invoice.journal_entry_id,
                                    .reason = std::string(reason),
                                    .source_module = "BILLING",
                                    .posted_by = std::string(posted_by)});
    tx.exec("UPDATE invoices SET journal_entry_id = NULL WHERE id = $1::uuid", invoice.id);
}

}  // namespace vhms::billing
