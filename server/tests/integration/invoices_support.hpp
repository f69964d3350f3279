#pragma once
#include "integration/ledger_support.hpp"

namespace vhms::test {

// The ledger's fixture with a receptionist, an administrator (who calls unless told otherwise)
// and a super administrator of the hospital; helpers to make patients, issue invoices and check
// that the ledger still agrees with the invoices.
class InvoiceFixture : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        if (IsSkipped()) return;
        desk = svc->staff_token("receptionist");
        admin = svc->staff_token("hospital_administrator");
        root = svc->staff_token("super_admin");
        patient = add_patient("Md. Rahim Uddin");
    }

    Json call(const std::string& action, const Json& args, const std::string& token = "") const {
        return svc->action(action, args, token.empty() ? admin : token);
    }

    // The data of a call that must succeed.
    Json ok(const std::string& action, const Json& args, const std::string& token = "") const {
        const Json r = call(action, args, token);
        EXPECT_EQ(r["success"], true) << action << ": " << r;
        return r.value("data", Json());
    }

    std::string add_patient(const std::string& name, const std::string& org_id = "") {
        auto owner = svc->database().owner();
        const std::string o = org_id.empty() ? org : org_id;
        auth::ensure_organization(owner, o, "Test organisation");
        return owner
            .exec("INSERT INTO patients (organization_id, patient_code, full_name, phone, address, age) "
                  "VALUES ($1, 'VH-T' || (SELECT count(*) + 1 FROM patients), $2, '01711000001', "
                  " 'House 12, Dhanmondi, Dhaka', 40) RETURNING id",
                  db::Params(o, name))[0]
            .str(0);
    }

    static Json item(const std::string& category, const std::string& name, double price, double quantity = 1) {
        return {{"category", category}, {"itemName", name}, {"unitPrice", price}, {"quantity", quantity}};
    }

    Json invoice_args(Json items, double discount = 0, double paid = 0, const std::string& method = "CASH") const {
        return {{"patientId", patient},      {"items", std::move(items)}, {"discountAmount", discount},
                {"initialPaymentAmount", paid}, {"paymentMethod", method}, {"noReferral", true}};
    }

    // Issued through the action; returns its data.
    Json issue(Json items, double discount = 0, double paid = 0, const std::string& token = "") const {
        return ok("createInvoiceAction", invoice_args(std::move(items), discount, paid), token);
    }

    // A custom charge accrued on a new OPEN care episode of the patient; returns its reference.
    std::string accrued_charge(const std::string& name, const std::string& price, const std::string& quantity = "1") const {
        auto owner = svc->database().owner();
        const std::string episode =
            owner.exec("INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number) "
                       "VALUES ($1, $2, 'EP-T' || substr(md5(random()::text), 1, 8)) RETURNING id",
                       db::Params(org, patient))[0]
                .str(0);
        return "CHARGE:" + owner.exec("INSERT INTO episode_service_charges (organization_id, episode_id, patient_id, "
                                      " service_category, item_name, quantity, unit_price) "
                                      "VALUES ($1, $2, $3, 'MISC', $4, $5::numeric, $6::numeric) RETURNING id",
                                      db::Params(org, episode, patient, name, quantity, price))[0]
                               .str(0);
    }

    Json invoice(const std::string& id) const {
        const Json list = ok("getInvoicesAction", {{"limit", 200}});
        for (const Json& i : list["invoices"])
            if (i["id"] == id) return i;
        return nullptr;
    }

    std::string text(const std::string& sql, const db::Params& params = {}) const {
        auto owner = svc->database().owner();
        return owner.exec(sql, params)[0].str(0);
    }

    // A system account's balance (debits less credits) in the hospital's ledger.
    std::string balance(const std::string& key) const {
        return text("SELECT coalesce(sum(l.debit - l.credit), 0)::numeric(14,2)::text FROM journal_entry_lines l "
                    "JOIN chart_of_accounts a ON a.id = l.account_id WHERE a.organization_id = $1 AND a.system_key = $2",
                    db::Params(org, key));
    }

    // What must hold after every change: the ledger balances, the patients' receivable equals
    // what live invoices are still owed, and each live invoice with a charge has exactly one
    // posted charge entry.
    void expect_books_agree() const {
        EXPECT_EQ(text("SELECT (sum(debit) - sum(credit))::text FROM journal_entry_lines"), "0.00");
        EXPECT_EQ(balance("PATIENTS_RECEIVABLE"),
                  text("SELECT coalesce(sum(due_amount), 0)::numeric(14,2)::text FROM invoices WHERE NOT is_voided"));
        EXPECT_EQ(count("SELECT count(*) FROM invoices i WHERE NOT is_voided AND grand_total + discount_amount > 0 AND "
                        "(SELECT count(*) FROM journal_entries j WHERE j.reference_type = 'INVOICE' "
                        " AND j.reference_id = i.id::text AND j.status = 'POSTED') <> 1"),
                  0);
    }

    std::string desk, admin, root, patient;
};

}  // namespace vhms::test
