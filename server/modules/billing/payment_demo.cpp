/*
 * Seeds demo collections and payment intents for the hospital organisation. It grants the
 * accountant role billing.collect, finds each demo invoice by its request id and collects payments
 * through collect_payment_atomic. It then inserts payment intents directly, with created_at set
 * back by a number of minutes. Fixed payment request ids and the ON CONFLICT clauses let the
 * seeding run again without adding rows.
 */
#include "core/hospital_profile.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/payment_collection.hpp"

namespace vhms::billing {
namespace {

struct DemoPayment {
    const char* request_id;  // fixed, so a second seeding finds the payment instead of taking another
    // Locates an invoice seeded earlier; the lookup takes row 0, so that invoice must already
    // exist.
    const char* invoice_request_id;
    // Kept as text and parsed into Money, so "1500.50" keeps its two decimals exactly.
    const char* amount;
    const char* method;
    const char* gateway_transaction_id;
};

// Collections on the demo invoices that still owe something.
constexpr DemoPayment kPayments[] = {
    {"c1000000-0000-4000-8000-000000000001", "b1000000-0000-4000-8000-000000000001", "300", "CASH", nullptr},
    {"c1000000-0000-4000-8000-000000000002", "b1000000-0000-4000-8000-000000000003", "2000", "ROCKET", "RKT88231904"},
    {"c1000000-0000-4000-8000-000000000003", "b1000000-0000-4000-8000-000000000003", "1500.50", "VISA", "VS-4417-0921"},
    {"c1000000-0000-4000-8000-000000000004", "b1000000-0000-4000-8000-000000000005", "700", "BKASH", "BK9XH2K4QZ"},
    {"c1000000-0000-4000-8000-000000000005", "b1000000-0000-4000-8000-000000000005", "250", "CASH", nullptr},
};

struct DemoIntent {
    const char* reference;
    const char* invoice_request_id;
    const char* amount;
    const char* provider;
    const char* status;
    const char* provider_transaction_id;
    // Subtracted from now() so the intents list shows them in a spread of ages.
    int minutes_ago;
};

constexpr DemoIntent kIntents[] = {
    {"PI-BKASH-000101", "b1000000-0000-4000-8000-000000000005", "700", "BKASH", "PAID", "BK9XH2K4QZ", 95},
    {"PI-BKASH-000102", "b1000000-0000-4000-8000-000000000001", "1000", "BKASH", "PENDING", nullptr, 40},
    {"PI-NAGAD-000201", "b1000000-0000-4000-8000-000000000005", "1500", "NAGAD", "PENDING", nullptr, 30},
    {"PI-NAGAD-000202", "b1000000-0000-4000-8000-000000000003", "5000", "NAGAD", "FAILED", nullptr, 75},
    {"PI-SSL-000301", "b1000000-0000-4000-8000-000000000003", "1500.50", "SSLCOMMERZ", "PAID", "SSL7Q2W9E4R", 120},
    {"PI-SSL-000302", "b1000000-0000-4000-8000-000000000002", "2150", "SSLCOMMERZ", "CANCELLED", nullptr, 180},
};

}  // namespace

void seed_payment_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    // Runs on the connection outside the transaction below, and ON CONFLICT DO NOTHING makes a
    // repeat harmless; this grant stays even if the later seeding fails.
    owner.exec("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
               "SELECT $1, id, 'billing.collect' FROM roles WHERE name = 'accountant' ON CONFLICT DO NOTHING",
               db::Params(org));
    db::Transaction tx(owner, org);
    const auto invoice_id = [&](const char* request_id) {
        return tx.exec("SELECT id FROM invoices WHERE organization_id = $1 AND request_id = $2::uuid", org, request_id)[0]
            .str(0);
    };
    // Each payment goes through the counter's own procedure, so receipts, ledger entries and dues
    // are real. Payments on the same invoice run in table order, each against the due the previous
    // one left.
    for (const auto& p : kPayments)
        collect_payment_atomic(tx, org,
                               {.invoice_id = invoice_id(p.invoice_request_id),
                                .amount = *Money::parse(p.amount),
                                .payment_method = p.method,
                                .gateway_transaction_id = p.gateway_transaction_id
                                                              ? std::optional<std::string>(p.gateway_transaction_id)
                                                              : std::nullopt,
                                .notes = "Due collected at the cash counter",
                                .request_id = p.request_id});
    // Intents skip the payment procedure; an existing (organisation, reference) pair is left as it
    // is.
    for (const auto& i : kIntents)
        tx.exec("INSERT INTO payment_intents (organization_id, intent_reference, invoice_id, payable_amount, provider, "
                " status, provider_transaction_id, created_at) "
                "VALUES ($1, $2, $3::uuid, $4::numeric, $5, $6, $7, now() - make_interval(mins => $8)) "
                "ON CONFLICT (organization_id, intent_reference) DO NOTHING",
                org, i.reference, invoice_id(i.invoice_request_id), i.amount, i.provider, i.status,
                i.provider_transaction_id ? std::optional<std::string>(i.provider_transaction_id) : std::nullopt,
                i.minutes_ago);
    // The payments and intents are kept only if every step above succeeded.
    tx.commit();
}

}  // namespace vhms::billing
