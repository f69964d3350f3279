/*
 * Seeds demonstration invoices for the hospital organization inside one transaction. Each
 * DemoInvoice in kInvoices becomes an InvoiceDraft, with its lines, discount and initial payment
 * parsed from decimal text, and is passed to create_invoice_and_post_gl_atomic. Entries that carry
 * a void reason are then voided through void_invoice_and_reverse_gl_atomic. The fixed request ids
 * and the status check before voiding let a second run meet already seeded rows without failing.
 */
#include "core/hospital_profile.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/invoice_lifecycle.hpp"
#include "modules/billing/invoice_writer.hpp"

namespace vhms::billing {
namespace {

// One seeded line. The price is decimal text and the quantity is in hundredths, so 100 is one unit
// and 300 is three days of a daily charge. A value-initialized slot ({}) leaves name null.
struct DemoLine {
    const char* category;
    const char* name;
    const char* price;
    std::int64_t quantity_hundredths;
};

// Amounts are decimal text that is dereferenced after Money::parse with no check, so every literal
// here must parse. Each invoice has at most three lines, and unused slots are written as {}.
struct DemoInvoice {
    const char* request_id;  // fixed, so a second seeding finds the invoice instead of issuing another
    const char* patient_id;
    DemoLine lines[3];
    const char* discount;
    const char* discount_reason;
    const char* paid;
    const char* method;
    // When set, the invoice is voided right after it is issued, with this text as the reason.
    const char* void_reason = nullptr;
    bool referred = false;  // credited to the patient's referral partner
};

// Patients of the patients module's demo; one invoice in every status.
constexpr DemoInvoice kInvoices[] = {
    {"b1000000-0000-4000-8000-000000000001", "d0000000-0000-4000-8000-000000000001",
     {{"CONSULTATION", "Consultation: Prof. Dr. Kamrul Hasan (Medicine)", "1000", 100},
      {"LAB", "CBC (Complete Blood Count)", "400", 100},
      {"ECG", "ECG 12 Lead", "600", 100}},
     "200", "[Discount: 10%] Regular patient", "500", "CASH"},
    {"b1000000-0000-4000-8000-000000000002", "d0000000-0000-4000-8000-000000000002",
     {{"USG", "USG Whole Abdomen", "1800", 100}, {"LAB", "Serum Creatinine", "350", 100}, {}},
     "0", nullptr, "2150", "BKASH"},
    {"b1000000-0000-4000-8000-000000000003", "d0000000-0000-4000-8000-000000000004",
     {{"CABIN", "AC Cabin Rent (Daily)", "3500", 300},
      {"PHARMACY", "Inj. Ceftriaxone 1g (Vial)", "185.50", 600},
      {"AMBULANCE", "Ambulance (Bhola to Dhaka)", "4500", 100}},
     "1000", "[Concession: ৳1000] Elderly patient support", "0", "CASH"},
    {"b1000000-0000-4000-8000-000000000004", "d0000000-0000-4000-8000-000000000003",
     {{"XRAY", "X-Ray Chest PA View", "500", 100}, {}, {}}, "0", nullptr, "0", "CASH",
     "Duplicate entry by counter staff"},
    {"b1000000-0000-4000-8000-000000000005", "d0000000-0000-4000-8000-000000000006",
     {{"OT", "Minor OT Charge", "3000", 100}, {"MISC", "Medical Certificate Issuance", "200", 100}, {}},
     "0", nullptr, "1000", "NAGAD"},
    // Referred patients: each commission is then taken through its own state.
    {"b1000000-0000-4000-8000-000000000006", "d0000000-0000-4000-8000-000000000001",
     {{"USG", "USG Whole Abdomen", "1800", 100}, {"LAB", "Lipid Profile", "1200", 100}, {"XRAY", "CT Scan Brain", "2000", 100}},
     "500", "[Concession: ৳500] Referred patient", "4500", "CASH", nullptr, true},
    {"b1000000-0000-4000-8000-000000000007", "d0000000-0000-4000-8000-000000000004",
     {{"BED", "General Ward Bed Charge (Daily)", "900", 200}, {"LAB", "CBC (Complete Blood Count)", "400", 100}, {}},
     "0", nullptr, "0", "CASH", nullptr, true},
    {"b1000000-0000-4000-8000-000000000008", "d0000000-0000-4000-8000-000000000006",
     {{"ECG", "ECG 12 Lead", "600", 100}, {"LAB", "HbA1c", "600", 100}, {}},
     "0", nullptr, "1200", "BKASH", nullptr, true},
    {"b1000000-0000-4000-8000-000000000009", "d0000000-0000-4000-8000-000000000003",
     {{"LAB", "Thyroid Profile (T3, T4, TSH)", "800", 100}, {}, {}}, "0", nullptr, "800", "CASH", nullptr, true},
    {"b1000000-0000-4000-8000-000000000010", "d0000000-0000-4000-8000-000000000004",
     {{"XRAY", "X-Ray Chest PA View", "500", 100}, {"LAB", "Serum Electrolytes", "1000", 100}, {}},
     "0", nullptr, "0", "CASH", "Entered for the wrong visit", true},
};

}  // namespace

void seed_invoice_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    // Take the third entry: by InvoiceLine::total its lines come to 3500 × 3.00 = 10,500.00,
    // 185.50 × 6.00 = 1,113.00 and 4,500.00. That is 16,113.00 before the 1000 concession, with
    // nothing paid.
    for (const auto& d : kInvoices) {
        // Entries without referred pass kNoReferral as the referral agent, while referred entries
        // leave referral_agent_id empty.
        InvoiceDraft draft{.patient_id = d.patient_id,
                           .discount = *Money::parse(d.discount),
                           .discount_reason = d.discount_reason ? std::optional<std::string>(d.discount_reason)
                                                                : std::nullopt,
                           .initial_payment = *Money::parse(d.paid),
                           .payment_method = d.method,
                           .notes = "Initial payment at invoice creation",
                           .referral_agent_id = d.referred ? std::nullopt : std::optional(std::string(kNoReferral)),
                           .request_id = d.request_id};
        // Only slots with a name become lines, so the {} placeholders drop out.
        for (const auto& l : d.lines)
            if (l.name)
                draft.lines.push_back({.category = l.category,
                                       .item_name = l.name,
                                       .unit_price = *Money::parse(l.price),
                                       .quantity_hundredths = l.quantity_hundredths});
        const IssuedInvoice issued = create_invoice_and_post_gl_atomic(tx, org, draft);
        // A rerun can get back an invoice already voided by the first run. Voiding it again would
        // throw the already-void ActionError and abort the whole seeding, so it is skipped. The
        // empty user id is stored as a NULL voided_by.
        if (d.void_reason && issued.status != "VOID")
            void_invoice_and_reverse_gl_atomic(tx, org, issued.invoice_id, d.void_reason, "");
    }
    // Nothing is committed until every invoice has been issued and, where listed, voided.
    tx.commit();
}

}  // namespace vhms::billing
