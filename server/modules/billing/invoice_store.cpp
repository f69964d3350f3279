/*
 * Database work shared by the invoice actions. lock_invoice reads and locks an invoice row.
 * insert_invoice_items writes a bill's lines after checking that none of their reference ids is
 * still billed elsewhere. post_invoice_charge and reverse_invoice_charge keep the invoice's charge
 * journal entry, recorded in journal_entry_id, in step with its totals. Callers lock first, then
 * insert, reverse and post within one transaction, as update_invoice_atomic does.
 */
#include "modules/billing/invoice_store.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/json.hpp"
#include "modules/finance/ledger.hpp"

namespace vhms::billing {
namespace {

constexpr std::string_view kLiveReferenceIndex = "invoice_items_live_reference";

// A null or unparseable column reads as zero rather than failing.
Money money(const db::Row& row, int col) { return Money::parse(row.str(col)).value_or(Money()); }

// Revenue by line category, in the order the categories first appear.
std::vector<std::pair<std::string, Money>> revenue_by_category(const std::vector<InvoiceLine>& lines) {
    std::vector<std::pair<std::string, Money>> out;
    for (const auto& line : lines) {
        // A linear search is enough for at most kMaxInvoiceLines lines. For example, LAB 400, ECG
        // 600 and LAB 350 give LAB 750 followed by ECG 600.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == line.category; });
        if (it == out.end()) out.emplace_back(line.category, line.total());
        else it->second += line.total();
    }
    return out;
}

}  // namespace

InvoiceRow lock_invoice(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id) {
    // A malformed id would make the $2::uuid cast fail in the database. Checking first gives the
    // same not-found message as a missing row.
    if (!args::is_uuid(invoice_id)) throw ActionError("Invoice not found.");
    // FOR UPDATE holds the row until the transaction ends, so edits, voids and deletes of one
    // invoice run one after another. Soft-deleted invoices read as not found.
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
    // One statement for the references and one for the lines, however long the bill: the
    // invoice number's counter is held until commit, so every round trip here is one all desks wait for.
    Json rows = Json::array();
    Json references = Json::array();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        // line_number is 1-based and follows the order of lines, and load_invoice later sorts
        // items by it.
        rows.push_back({{"line_number", i + 1},
                        {"item_name", line.item_name},
                        {"service_category", line.category},
                        {"unit_price", line.unit_price.to_string()},
                        {"quantity_hundredths", line.quantity_hundredths},
                        {"total_price", line.total().to_string()},
                        {"reference_id", line.reference_id ? Json(*line.reference_id) : Json(nullptr)}});
        if (line.reference_id) references.push_back(*line.reference_id);
    }
    const auto named = [&](std::string_view reference) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.reference_id == reference; });
        return it == lines.end() ? std::string() : it->item_name;
    };
    // The pre-check skips items of voided invoices and of this invoice itself, and it reports only
    // the first conflict found. named gives an empty name if no line carries the reported
    // reference.
    if (!references.empty()) {
        const auto billed = tx.exec(
            "SELECT it.reference_id, i.invoice_number FROM invoice_items it JOIN invoices i ON i.id = it.invoice_id "
            "WHERE it.organization_id = $1 AND it.reference_id IN (SELECT jsonb_array_elements_text($2::jsonb)) "
            " AND NOT it.invoice_voided AND i.id <> $3::uuid LIMIT 1",
            org_id, references.dump(), invoice_id);
        if (!billed.empty())
            throw ActionError("\"" + named(billed[0].str(0)) + "\" is already billed on invoice " + billed[0].str(1) +
                              ". Remove the line or void that invoice first.");
    }
    try {
        // All rows go in one statement through jsonb_to_recordset. The quantity is stored as
        // hundredths divided by 100, so 150 becomes 1.5.
        tx.exec("INSERT INTO invoice_items (organization_id, invoice_id, line_number, item_name, service_category, "
                " unit_price, quantity, total_price, reference_id) "
                "SELECT $1, $2::uuid, x.line_number, x.item_name, x.service_category, x.unit_price, "
                " x.quantity_hundredths::numeric / 100, x.total_price, x.reference_id "
                "FROM jsonb_to_recordset($3::jsonb) AS x(line_number integer, item_name text, service_category text, "
                " unit_price numeric, quantity_hundredths bigint, total_price numeric, reference_id text)",
                org_id, invoice_id, rows.dump());
    } catch (const db::DbError& e) {
        // Another desk billed the same charge in the same moment and committed first.
        const std::string_view message = e.what();
        // Only a unique violation (SQLSTATE 23505) on the live-reference index is translated. The
        // item is found by searching the error text for each line's reference id; the last match
        // wins, and the name is empty if none appears. Every other database error is rethrown
        // unchanged.
        if (e.sqlstate() == "23505" && message.find(kLiveReferenceIndex) != std::string_view::npos) {
            std::string item;
            for (const auto& line : lines)
                if (line.reference_id && message.find(*line.reference_id) != std::string_view::npos) item = line.item_name;
            throw ActionError("\"" + item + "\" was just billed on another invoice. Reload the patient's unbilled services.");
        }
        throw;
    }
}

std::optional<ChargePosting> post_invoice_charge(db::Transaction& tx, std::string_view org_id,
                                                 const InvoiceRow& invoice, const std::vector<InvoiceLine>& lines,
                                                 const InvoiceTotals& totals, std::string_view posted_by) {
    // Both amounts are non-negative, so the sum is zero only when grand total and discount are
    // both zero, for example every line priced at 0 with no tax. In that case no entry is posted
    // and journal_entry_id is left untouched.
    if (totals.grand_total + totals.discount == Money()) return std::nullopt;
    finance::JournalEntryInput entry{.description = "Invoice " + invoice.invoice_number,
                                     .reference_type = "INVOICE",
                                     .reference_id = invoice.id,
                                     .source_module = "BILLING",
                                     .posted_by = std::string(posted_by)};
    // The receivable (grand total) and the discount are debited, and revenue per category and VAT
    // are credited. These balance when grand total + discount = subtotal + tax, which issue_totals
    // and edit_totals both keep.
    entry.lines.push_back(finance::debit_line(finance::kPatientsReceivable, totals.grand_total, "Patient's bill"));
    entry.lines.push_back(finance::debit_line(finance::kDiscountsAllowed, totals.discount, "Concession"));
    for (const auto& [category, amount] : revenue_by_category(lines))
        entry.lines.push_back(finance::credit_line(finance::revenue_account_for(category), amount, category));
    entry.lines.push_back(finance::credit_line(finance::kVatPayable, totals.tax, "VAT"));
    const finance::PostedEntry posted = finance::post_journal_entry(tx, org_id, entry);
    // Recording the entry id lets reverse_invoice_charge find the entry later.
    tx.exec("UPDATE invoices SET journal_entry_id = $2::uuid WHERE id = $1::uuid", invoice.id, posted.entry_id);
    return ChargePosting{posted.entry_id, posted.entry_number};
}

void reverse_invoice_charge(db::Transaction& tx, std::string_view org_id, const InvoiceRow& invoice,
                            std::string_view reason, std::string_view posted_by) {
    // An invoice with no charge entry, such as a free bill or one already reversed, is left as it
    // is.
    if (!invoice.journal_entry_id) return;
    finance::reverse_journal_entry(tx, org_id,
                                   {.entry_id = *invoice.journal_entry_id,
                                    .reason = std::string(reason),
                                    .source_module = "BILLING",
                                    .posted_by = std::string(posted_by)});
    // Clearing the id makes a second reversal of the same invoice do nothing.
    tx.exec("UPDATE invoices SET journal_entry_id = NULL WHERE id = $1::uuid", invoice.id);
}

}  // namespace vhms::billing
