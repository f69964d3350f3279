#include "core/hospital_profile.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/invoice_lifecycle.hpp"
#include "modules/billing/invoice_writer.hpp"

namespace vhms::billing {
namespace {

struct DemoLine {
    const char* category;
    const char* name;
    const char* price;
    std::int64_t quantity_hundredths;
};

struct DemoInvoice {
    const char* request_id;  // fixed, so a second seeding finds the invoice instead of issuing another
    const char* patient_id;
    DemoLine lines[3];
    const char* discount;
    const char* discount_reason;
    const char* paid;
    const char* method;
    const char* void_reason = nullptr;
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
};

}  // namespace

void seed_invoice_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    for (const auto& d : kInvoices) {
        InvoiceDraft draft{.patient_id = d.patient_id,
                           .discount = *Money::parse(d.discount),
                           .discount_reason = d.discount_reason ? std::optional<std::string>(d.discount_reason)
                                                                : std::nullopt,
                           .initial_payment = *Money::parse(d.paid),
                           .payment_method = d.method,
                           .notes = "Initial payment at invoice creation",
                           .referral_agent_id = std::string(kNoReferral),
                           .request_id = d.request_id};
        for (const auto& l : d.lines)
            if (l.name)
                draft.lines.push_back({.category = l.category,
                                       .item_name = l.name,
                                       .unit_price = *Money::parse(l.price),
                                       .quantity_hundredths = l.quantity_hundredths});
        const IssuedInvoice issued = create_invoice_and_post_gl_atomic(tx, org, draft);
        if (d.void_reason && issued.status != "VOID")
            void_invoice_and_reverse_gl_atomic(tx, org, issued.invoice_id, d.void_reason, "");
    }
    tx.commit();
}

}  // namespace vhms::billing
