#pragma once
#include "integration/invoices_support.hpp"

namespace vhms::test {

// The invoice fixture with a cashier: an accountant of the hospital granted "billing.collect",
// which no role holds by default.
class PaymentFixture : public InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        if (IsSkipped()) return;
        svc->database().owner().exec(
            "INSERT INTO role_permissions (organization_id, role_id, permission_key) "
            "SELECT $1, id, 'billing.collect' FROM roles WHERE name = 'accountant'",
            db::Params(org));
        cashier = svc->staff_token("accountant", "cashier@hospital.example");
    }

    // An invoice of `total` taka with nothing paid yet.
    std::string due_invoice(double total) const { return issue({item("MISC", "Wound dressing", total)})["invoice_id"]; }

    Json collect(const std::string& invoice_id, const Json& amount, const std::string& method = "CASH",
                 Json extra = Json::object()) const {
        extra["invoiceId"] = invoice_id;
        extra["amount"] = amount;
        extra["paymentMethod"] = method;
        return call("collectPaymentAction", extra, cashier);
    }

    // Payments, ledger rows and audit records: unchanged means a refusal wrote nothing.
    long written() const {
        return count("SELECT (SELECT count(*) FROM payments) + (SELECT count(*) FROM journal_entry_lines) + "
                     "(SELECT count(*) FROM audit_logs) + (SELECT count(*) FROM cash_drawer_closeouts)");
    }

    std::string cashier;
};

}  // namespace vhms::test
