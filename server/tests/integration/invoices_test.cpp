/*
 * Integration tests that drive the invoice actions (create, edit, void, delete, list) through the
 * service with role tokens and then check the database directly. They check amounts worked out on
 * the server, the journal lines, audit rows, numbering and the refusals. Every test uses the
 * InvoiceFixture helpers: item and invoice_args build request JSON, ok and call send an action,
 * invoice reads a bill back, and count, text and balance run SQL. Most tests end with
 * expect_books_agree once they have written anything to the ledger. Refusal cases also confirm
 * that no invoice, payment, journal entry, audit row or counter value was written.
 */
#include "core/dhaka_time.hpp"
#include "integration/invoices_support.hpp"

namespace vhms::test {
namespace {

using Invoices = InvoiceFixture;

// Invoice and receipt numbers embed the year of the current Dhaka-time date, so expected numbers
// are built from this prefix rather than fixed.
const std::string kYear = dhaka_date_string().substr(0, 4);

// The client sends its own line totals and grand total, and the server must ignore both and
// recompute from unit price, quantity, discount and payment.
TEST_F(Invoices, IssueComputesTotalsOnTheServerAndPostsChargeAndPayment) {
    // Worked amounts: 750 × 2 = 1500 and 500 × 1 = 500, so the subtotal is 2000.
    Json items = {item("LAB", "CBC", 750, 2), item("CONSULTATION", "Consultation: Dr. Kamrul Hasan", 500)};
    items[0]["totalPrice"] = 1;  // the page's totals are never read
    Json args = invoice_args(items, 200, 500);
    // A grand total of 1 would make the 500 payment exceed it, so success here also shows that the
    // sent value was never read.
    args["grandTotal"] = 1;
    const Json r = ok("createInvoiceAction", args);
    // This is the first invoice and first receipt in an empty fixture, so both series start at 1,
    // with four and six digit padding.
    EXPECT_EQ(r["invoice_number"], "INV-" + kYear + "-0001");
    EXPECT_EQ(r["subtotal"], 2000.0);
    // The grand total is subtotal 2000 minus discount 200, which gives 1800. The due amount is
    // 1800 minus the 500 paid, which gives 1300, so the status is PARTIAL.
    EXPECT_EQ(r["grand_total"], 1800.0);
    EXPECT_EQ(r["paid_amount"], 500.0);
    EXPECT_EQ(r["due_amount"], 1300.0);
    EXPECT_EQ(r["status"], "PARTIAL");

    const Json inv = invoice(r["invoice_id"]);
    ASSERT_TRUE(inv.is_object());
    EXPECT_EQ(inv["items"].size(), 2u);
    EXPECT_EQ(inv["items"][0]["total_price"], 1500.0);
    EXPECT_EQ(inv["payments"][0]["receipt_number"], "RCP-" + kYear + "-000001");
    EXPECT_EQ(inv["payments"][0]["amount"], 500.0);
    EXPECT_EQ(inv["patient"]["full_name"], "Md. Rahim Uddin");
    EXPECT_EQ(inv["referral_agent_id"], "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(inv["journal_entry_id"], r["journal_entry_id"]);

    auto owner = svc->database().owner();
    // Lines are ordered by line_number, so the expected rows below must match the order in which
    // the charge entry is written, not just its contents.
    const auto charge = owner.exec(
        "SELECT a.system_key, l.debit::text, l.credit::text FROM journal_entry_lines l "
        "JOIN chart_of_accounts a ON a.id = l.account_id WHERE l.journal_entry_id = $1::uuid ORDER BY l.line_number",
        db::Params(r["journal_entry_id"].get<std::string>()));
    // The entry balances with 1800 + 200 of debits against 1500 + 500 of credits. Revenue is split
    // per category, and the discount is a debit of its own rather than netted out of revenue.
    const char* expected[][3] = {{"PATIENTS_RECEIVABLE", "1800.00", "0.00"},
                                 {"DISCOUNTS_ALLOWED", "200.00", "0.00"},
                                 {"REVENUE_LAB", "0.00", "1500.00"},
                                 {"REVENUE_CONSULTATION", "0.00", "500.00"}};
    ASSERT_EQ(charge.size(), 4);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(charge[i].str(c), expected[i][c]) << i << "," << c;
    // The initial payment is posted separately from the charge, and 500 lands in cash.
    EXPECT_EQ(balance("CASH_IN_HAND"), "500.00");
    // The audit row for the invoice is matched through the journal entry number it records, which
    // ties the two writes together.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'invoice' AND action = 'CREATE' "
                    "AND new_values ->> 'journalEntryNumber' = $1",
                    db::Params(r["journal_entry_number"].get<std::string>())),
              1);
    expect_books_agree();
}

TEST_F(Invoices, LinesRoundHalfUpAndUnknownCategoriesBillAsMisc) {
    // Rounding is half-up to two decimals: 33.33 × 1.5 = 49.995 becomes 50.00, and 0.01 × 0.5 =
    // 0.005 becomes 0.01. An unknown category like SOMETHING is billed as MISC.
    const Json r = issue({item("LAB", "Lipid Profile", 33.33, 1.5), item("INVESTIGATION", "HbA1c", 0.01, 0.5),
                          item("SOMETHING", "Oxygen", 100)});
    EXPECT_EQ(r["subtotal"], 150.01);  // 50.00 + 0.01 + 100
    const Json items = invoice(r["invoice_id"])["items"];
    EXPECT_EQ(items[0]["total_price"], 50.0);
    // INVESTIGATION is stored under the LAB category, not as its own category.
    EXPECT_EQ(items[1]["service_category"], "LAB");
    EXPECT_EQ(items[2]["service_category"], "MISC");
    // No initial payment was given, so nothing is paid and the status is UNPAID.
    EXPECT_EQ(r["status"], "UNPAID");
    expect_books_agree();
}

// The cases pin the order of the checks. An unknown id, a malformed id and another organisation's
// patient all give the same not-found text. After that come UHID, contact number, address and age.
TEST_F(Invoices, IssueChecksThePatientInTheCountersOrder) {
    auto owner = svc->database().owner();
    // Adds a fresh patient and breaks one field with raw SQL, so that each case fails on exactly
    // one check.
    const auto patient_with = [&](const std::string& set) {
        const std::string id = add_patient("Karim Mia");
        owner.exec("UPDATE patients SET " + set + " WHERE id = $1::uuid", db::Params(id));
        return id;
    };
    const std::string foreign = add_patient("Other Hospital Patient", kOtherOrg);
    const struct {
        std::string patient_id;
        std::string error;
    } cases[] = {
        {"d0000000-0000-4000-8000-00000000ffff", "Patient record not found."},
        {"not-a-uuid", "Patient record not found."},
        {foreign, "Patient record not found."},
        {patient_with("patient_code = ''"), "Patient UHID is mandatory for billing."},
        {patient_with("phone = NULL, address = NULL"), "Patient contact number is mandatory for billing."},
        {patient_with("address = ' x '"),
         "Patient address is mandatory for hospital billing. Please save address in patient details."},
        {patient_with("age = NULL"), "Patient age is mandatory for hospital billing. Please specify patient age."},
    };
    // Each case sends a single valid 400 line, so the only fault is in the patient.
    for (const auto& c : cases) {
        Json args = invoice_args({item("LAB", "CBC", 400)});
        args["patientId"] = c.patient_id;
        EXPECT_EQ(call("createInvoiceAction", args)["error"], c.error) << c.patient_id;
    }
    // The line-item check is reached only once the patient is valid. It uses the fixture's default
    // patient.
    Json empty = invoice_args(Json::array());
    EXPECT_EQ(call("createInvoiceAction", empty)["error"], "Invoice must contain at least one line item.");

    // A date of birth stands in for the age.
    patient = patient_with("age = NULL, dob = '1990-01-01'");
    // Reassigning the fixture's patient makes invoice_args and issue bill the patient who has a
    // date of birth but no age.
    issue({item("LAB", "CBC", 400)});
    // One invoice in total means every refused call above stored nothing.
    EXPECT_EQ(count("SELECT count(*) FROM invoices"), 1);
}

// The accountant token can bill but cannot edit patients, yet a missing address or age typed on
// the bill is still saved to the patient record.
TEST_F(Invoices, IssueFillsAMissingAddressOrAgeWithoutOverwriting) {
    auto owner = svc->database().owner();
    const std::string bare = add_patient("Karim Mia");
    owner.exec("UPDATE patients SET address = NULL, age = NULL WHERE id = $1::uuid", db::Params(bare));
    Json args = invoice_args({item("LAB", "CBC", 400)});
    args["patientId"] = bare;
    // The padded address is stored trimmed, and age 0 is accepted as a real value rather than
    // treated as missing.
    args["patientAddress"] = "  Savar, Dhaka ";
    args["patientAge"] = 0;
    ok("createInvoiceAction", args, accountant);  // bills, cannot edit patients
    EXPECT_EQ(text("SELECT address || '|' || age FROM patients WHERE id = $1::uuid", db::Params(bare)), "Savar, Dhaka|0");
    // Filling the fields writes one patient audit row that holds the trimmed address and the age
    // as text.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'patient' AND entity_id = $1 "
                    "AND new_values ->> 'address' = 'Savar, Dhaka' AND new_values ->> 'age' = '0'",
                    db::Params(bare)),
              1);

    // A record that has both keeps them; a typed age out of range is refused before anything is written.
    args["patientId"] = patient;
    // The default patient already has an address and an age, so these typed values are ignored and
    // the issue still succeeds.
    args["patientAddress"] = "Somewhere else";
    args["patientAge"] = 99;
    ok("createInvoiceAction", args, accountant);
    EXPECT_EQ(text("SELECT address || '|' || age FROM patients WHERE id = $1::uuid", db::Params(patient)),
              "House 12, Dhanmondi, Dhaka|40");
    // Age 126 is outside 0 to 125, and the call fails before any patient write.
    args["patientAge"] = 126;
    EXPECT_EQ(call("createInvoiceAction", args, accountant)["error"], "The patient's age must be between 0 and 125 years.");
    // Still exactly one patient audit row: neither the ignored values nor the refused age wrote
    // one.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'patient'"), 1);
}

TEST_F(Invoices, RefusedIssuesKeepNothing) {
    const std::string other_patient = add_patient("Fatema Begum");
    auto owner = svc->database().owner();
    const std::string other_visit =
        owner.exec("INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) "
                   "VALUES ($1, $2::uuid, 'V-1', 'OPD') RETURNING id",
                   db::Params(org, other_patient))[0]
            .str(0);
    // Builds a valid 400 bill with 100 paid, then applies one change so that each case breaks a
    // single rule.
    const auto with = [&](const std::function<void(Json&)>& change) {
        Json a = invoice_args({item("LAB", "CBC", 400)}, 0, 100);
        change(a);
        return a;
    };
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {with([](Json& a) { a["items"][0]["itemName"] = "  "; }), "Line 1: the item name is required."},
        {with([](Json& a) { a["items"][0]["unitPrice"] = -1; }),
         "Line 1: the unit price must be an amount of at least 0 with two decimals at most."},
        {with([](Json& a) { a["items"][0]["unitPrice"] = "10.005"; }),
         "Line 1: the unit price must be an amount of at least 0 with two decimals at most."},
        {with([](Json& a) { a["items"][0]["quantity"] = 0; }),
         "Line 1: the quantity must be above 0 (two decimals at most)."},
        {with([](Json& a) { a["discountAmount"] = 400.01; }), "The discount (400.01) cannot exceed the subtotal (400.00)."},
        {with([](Json& a) { a["initialPaymentAmount"] = 401; }),
         "The initial payment (401.00) cannot exceed the grand total (400.00)."},
        {with([](Json& a) { a["paymentMethod"] = "GOLD"; }), "Unknown payment method: GOLD"},
        {with([&](Json& a) { a["visitId"] = other_visit; }), "The visit was not found for this patient."},
        {with([](Json& a) {
             // noReferral is removed so that the unknown agent id is actually looked up.
             a.erase("noReferral");
             a["referralAgentId"] = "a0000000-0000-4000-8000-000000000001";
         }),
         "The referral agent was not found."},
    };
    for (const auto& c : cases) EXPECT_EQ(call("createInvoiceAction", c.args)["error"], c.error) << c.args;
    // The sum of invoices, payments and journal entries is zero, so no refused case left a partial
    // write.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM invoices) + (SELECT count(*) FROM payments) + "
                    "(SELECT count(*) FROM journal_entries)"),
              0);

    // Without a decision nothing is stored about referral.
    Json undecided = invoice_args({item("LAB", "CBC", 400)});
    // With neither noReferral nor an agent id, the issue still succeeds and stores a null
    // referral.
    undecided.erase("noReferral");
    EXPECT_TRUE(invoice(ok("createInvoiceAction", undecided)["invoice_id"])["referral_agent_id"].is_null());
}

// A closed fiscal period that covers today makes the ledger posting fail, and the whole issue must
// fail with it.
TEST_F(Invoices, APostingTheLedgerRefusesRefusesTheIssueAndRecordsTheFailure) {
    auto owner = svc->database().owner();
    // The period runs from yesterday to tomorrow, so today's posting date falls inside it.
    owner.exec("INSERT INTO fiscal_periods (organization_id, period_name, start_date, end_date, is_closed, closed_at) "
               "VALUES ($1, 'Closed', $2::date - 1, $2::date + 1, true, now())",
               db::Params(org, dhaka_date_string()));
    const Json r = call("createInvoiceAction", invoice_args({item("LAB", "CBC", 400)}, 0, 400));
    EXPECT_EQ(r["success"], false);
    EXPECT_NE(r["error"].get<std::string>().find("closed"), std::string::npos) << r;
    // Neither the invoice nor a journal entry survives the failed posting.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM invoices) + (SELECT count(*) FROM journal_entries)"), 0);
    // The failure is recorded in its own audit row, keyed by patient and the exact error text that
    // was returned. It is written outside the work that was rolled back.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'invoice_gl_failure' "
                    "AND new_values ->> 'patientId' = $1 AND new_values ->> 'error' = $2",
                    db::Params(patient, r["error"].get<std::string>())),
              1);
    // The invoice number is taken only with a successful issue, so the series counter stays
    // unused.
    EXPECT_EQ(count("SELECT count(*) FROM business_counters WHERE series = 'invoice' AND last_value > 0"), 0)
        << "a refused issue takes no number";
}

TEST_F(Invoices, EditsReplaceTheChargeAndRecomputeAmounts) {
    // The original bill is 1000 with 300 paid, which the edits below must respect.
    const Json r = issue({item("LAB", "CBC", 1000)}, 0, 300);
    const std::string id = r["invoice_id"];
    const std::string first_entry = r["journal_entry_id"];
    Json edit = {{"invoiceId", id},
                 {"items", {item("LAB", "CBC", 1000), item("USG", "USG Whole Abdomen", 1500)}},
                 {"discountAmount", 100},
                 {"taxAmount", 50},
                 {"notes", "Added missing investigation"}};
    const Json edited = ok("editInvoiceAction", edit);
    EXPECT_EQ(edited["grandTotal"], 2450.0);
    EXPECT_EQ(edited["dueAmount"], 2150.0);
    // The edit reverses the first charge entry instead of changing it, then posts a new charge.
    EXPECT_EQ(text("SELECT status FROM journal_entries WHERE id = $1::uuid", db::Params(first_entry)), "REVERSED");
    // The 50 of tax is credited to VAT payable, which balance() shows with the credit sign, as
    // -50.00.
    EXPECT_EQ(balance("VAT_PAYABLE"), "-50.00");
    // An edit overwrites the discount reason with a fixed text.
    EXPECT_EQ(invoice(id)["discount_reason"], "Bill edited by authorized staff");
    expect_books_agree();

    // Below what was paid: refused, nothing changes.
    edit["items"] = {item("LAB", "CBC", 200)};
    // One 200 line, minus the 100 discount that is still in the request, gives 100, which is below
    // the 300 paid.
    edit["taxAmount"] = 0;
    EXPECT_EQ(call("editInvoiceAction", edit)["error"],
              "The new grand total (100.00) is below the 300.00 already paid on invoice INV-" + kYear +
                  "-0001. Refund the difference before reducing the bill.");
    // The refused edit left the bill at its earlier 2450.
    EXPECT_EQ(invoice(id)["grand_total"], 2450.0);

    // A discount above subtotal and tax is stored capped: the bill owes nothing.
    const std::string unpaid = issue({item("XRAY", "X-Ray Chest", 500)})["invoice_id"];
    // The subtotal of 500 plus tax of 20 is 520, so the discount of 900 is stored as 520. The
    // grand total becomes 0 and the bill counts as PAID with nothing received.
    const Json capped = ok("editInvoiceAction", {{"invoiceId", unpaid},
                                                 {"items", {item("XRAY", "X-Ray Chest", 500)}},
                                                 {"discountAmount", 900},
                                                 {"taxAmount", 20}});
    EXPECT_EQ(capped["grandTotal"], 0.0);
    EXPECT_EQ(capped["dueAmount"], 0.0);
    EXPECT_EQ(invoice(unpaid)["discount_amount"], 520.0);
    EXPECT_EQ(invoice(unpaid)["status"], "PAID");
    expect_books_agree();
}

TEST_F(Invoices, VoidReversesTheChargeHoldsWhatWasPaidAndFreesCharges) {
    Json items = {item("BED", "General Ward Bed (Daily)", 900, 2)};
    // The line points at an accrued charge, so that charge is claimed by this invoice until the
    // invoice is voided.
    items[0]["referenceId"] = accrued_charge("General Ward Bed (Daily)", "900", "2");
    const Json r = issue(items, 0, 500);
    const std::string id = r["invoice_id"];

    Json second = invoice_args(items);
    // Billing the same accrued charge again is refused with the number of the invoice that holds
    // it.
    EXPECT_EQ(call("createInvoiceAction", second)["error"],
              "\"General Ward Bed (Daily)\" is already billed on invoice INV-" + kYear +
                  "-0001. Remove the line or void that invoice first.");

    // The reason is trimmed before its length is checked: "  abcd  " becomes 4 characters, which
    // is below the minimum of 5.
    EXPECT_EQ(call("voidInvoiceAction", {{"invoiceId", id}, {"reason", "  abcd  "}})["error"],
              "Void reason is required for supervisory audit and must be at least 5 characters long.");
    ok("voidInvoiceAction", {{"invoiceId", id}, {"reason", "Duplicate entry by counter staff"}});
    const Json voided = invoice(id);
    EXPECT_EQ(voided["status"], "VOID");
    EXPECT_EQ(voided["is_voided"], true);
    // Voiding clears the due amount but keeps the 500 paid on record.
    EXPECT_EQ(voided["due_amount"], 0.0);
    EXPECT_EQ(voided["paid_amount"], 500.0);
    // The 500 already received is moved into refunds payable rather than returned from cash, which
    // still shows 500.
    EXPECT_EQ(balance("PATIENT_REFUNDS_PAYABLE"), "-500.00");
    EXPECT_EQ(balance("CASH_IN_HAND"), "500.00");
    expect_books_agree();

    const std::string again = "Invoice INV-" + kYear + "-0001 is already void.";
    // A second void and any edit of a void bill are refused with the invoice number in the
    // message.
    EXPECT_EQ(call("voidInvoiceAction", {{"invoiceId", id}, {"reason", "Second attempt"}})["error"], again);
    EXPECT_EQ(call("editInvoiceAction", {{"invoiceId", id}, {"items", items}})["error"],
              "Invoice INV-" + kYear + "-0001 is void and can no longer be changed.");
    // The list action can filter by status, and the voided bill is the only VOID one.
    EXPECT_EQ(ok("getInvoicesAction", {{"status", "VOID"}})["invoices"].size(), 1u);

    // The bed day is billable again.
    ok("createInvoiceAction", second);
    // Issuing the same line again succeeded above because voiding released the accrued charge.
    expect_books_agree();
}

TEST_F(Invoices, DeleteRemovesAnUnpaidBillAndVoidsAndHidesAPaidOne) {
    // One bill has nothing paid and the other is paid in full. The delete action treats the two
    // differently.
    const std::string unpaid = issue({item("ECG", "ECG 12 Lead", 600)})["invoice_id"];
    const std::string paid = issue({item("LAB", "CBC", 400)}, 0, 400)["invoice_id"];

    // Only the super admin token (root) may delete. The admin token is refused before anything
    // else is checked.
    EXPECT_EQ(call("deleteInvoiceAction", {{"invoiceId", unpaid}}, admin)["error"],
              "403 Forbidden: Only Super Admin can delete bills from the hospital system.");
    // A bill with no payments is removed outright, together with its lines.
    const Json removed = ok("deleteInvoiceAction", {{"invoiceId", unpaid}, {"reason", "Wrong patient"}}, root);
    EXPECT_EQ(removed["mode"], "DELETED");
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE id = $1::uuid", db::Params(unpaid)), 0);
    // The one remaining line belongs to the paid bill.
    EXPECT_EQ(count("SELECT count(*) FROM invoice_items"), 1);

    // A bill with a payment is voided and soft-deleted instead, so its payment and ledger history
    // stay.
    const Json hidden = ok("deleteInvoiceAction", {{"invoiceId", paid}}, root);
    EXPECT_EQ(hidden["mode"], "VOIDED_AND_SOFT_DELETED");
    // Soft-deleted bills are hidden from the invoice read.
    EXPECT_TRUE(invoice(paid).is_null());
    // With no reason given, the delete reason defaults to a fixed text.
    EXPECT_EQ(text("SELECT status || ' ' || is_deleted::text || ' ' || delete_reason FROM invoices WHERE id = $1::uuid",
                   db::Params(paid)),
              "VOID true Purged by Super Admin");
    EXPECT_EQ(count("SELECT count(*) FROM payments"), 1);
    // Once soft-deleted, the bill cannot be found for a second delete.
    EXPECT_EQ(call("deleteInvoiceAction", {{"invoiceId", paid}}, root)["error"], "Invoice not found.");
    expect_books_agree();
}

// The editor rule is checked with the cashier-edit flag both off and on. Receptionist and super
// admin can always edit. With the flag on, any role holding billing.create can edit. With it off,
// the other roles get the cashier refusal before their permission key is checked.
TEST_F(Invoices, EditorsAreTheEditorRolesOrCashiersAllowedBySuperAdmin) {
    const std::string id = issue({item("LAB", "CBC", 400)})["invoice_id"];
    auto owner = svc->database().owner();
    // A custom counter role holding the billing key: an editor only while the flag is on.
    const std::string nurse = svc->staff_token("nurse");
    // Grants billing.create to a role that does not have it, before its token is issued.
    owner.exec("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
               "SELECT $1, id, 'billing.create' FROM roles WHERE name = 'lab_technologist'",
               db::Params(org));
    const std::string counter_tech = svc->staff_token("lab_technologist");
    const Json edit = {{"invoiceId", id}, {"items", {item("LAB", "CBC", 450)}}, {"notes", "Price adjustment"}};
    const std::string cashier_refusal =
        "403 Forbidden: Cashier bill editing is not permitted. Please request authorization from Super Admin.";

    // Only the super admin may change the flag, and the refused admin call writes no settings
    // audit row.
    EXPECT_EQ(call("toggleCashierEditAuthorizationAction", {{"allowCashierEdit", true}}, admin)["error"],
              "403 Forbidden: Only Super Admin can authorize cashier bill editing.");
    // The status read starts false and is open to a role that lacks billing permissions.
    EXPECT_EQ(ok("getCashierAuthorizationStatusAction", Json::object(), nurse)["cashierCanEditBills"], false);
    // False is run first, then true, so the flag ends up on for the checks after the loop.
    for (bool flag : {false, true}) {
        ok("toggleCashierEditAuthorizationAction", {{"allowCashierEdit", flag}}, root);
        const struct {
            std::string who;
            std::string token;
            std::string error;  // empty: allowed
        } cases[] = {
            {"receptionist", desk, ""},
            {"super_admin", root, ""},
            {"nurse without the key", nurse,
             flag ? "403 Forbidden: Missing required permission [billing.create]" : cashier_refusal},
            {"counter role with the key", counter_tech, flag ? "" : cashier_refusal},
        };
        // Every allowed case sends the same edit, so a repeat edit to the same total must keep
        // succeeding.
        for (const auto& c : cases) {
            const Json r = call("editInvoiceAction", edit, c.token);
            if (c.error.empty()) EXPECT_EQ(r["success"], true) << c.who << " flag " << flag << ": " << r;
            else EXPECT_EQ(r["error"], c.error) << c.who << " flag " << flag;
        }
    }
    EXPECT_EQ(ok("getCashierAuthorizationStatusAction", Json::object(), nurse)["cashierCanEditBills"], true);
    // Voiding needs billing.manage, which the receptionist lacks even though it can edit.
    EXPECT_EQ(call("voidInvoiceAction", {{"invoiceId", id}, {"reason", "Patient left"}}, desk)["error"],
              "403 Forbidden: Missing required permission [billing.manage]");
    // Listing needs billing.view, which the nurse token lacks.
    EXPECT_EQ(call("getInvoicesAction", Json::object(), nurse)["error"],
              "403 Forbidden: Missing required permission [billing.view]");
    // Two settings audit rows, one for each toggle that root made.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'organization_settings'"), 2);
    expect_books_agree();
}

TEST_F(Invoices, AnotherOrganisationsIdsAreRefusedWithoutWriting) {
    // A 400 bill with 100 paid, which must still read PARTIAL at the end.
    const Json r = issue({item("LAB", "CBC", 400)}, 0, 100);
    const std::string id = r["invoice_id"];
    // A super admin of another organisation holds every permission, so each refusal comes from
    // organisation scoping alone.
    const std::string outsider = token_in(kOtherOrg, "super_admin");
    // Snapshot of the audit and journal counts. Every call below must leave both unchanged.
    const long before = count("SELECT count(*) FROM audit_logs") + count("SELECT count(*) FROM journal_entries");
    // Edit, void and delete all answer as if the invoice did not exist, without revealing it
    // belongs to someone else.
    EXPECT_EQ(call("editInvoiceAction", {{"invoiceId", id}, {"items", {item("LAB", "CBC", 1)}}}, outsider)["error"],
              "Invoice not found.");
    EXPECT_EQ(call("voidInvoiceAction", {{"invoiceId", id}, {"reason", "Not ours at all"}}, outsider)["error"],
              "Invoice not found.");
    EXPECT_EQ(call("deleteInvoiceAction", {{"invoiceId", id}}, outsider)["error"], "Invoice not found.");
    Json foreign_patient = invoice_args({item("LAB", "CBC", 400)});
    // The default patient's id in a create call from the other organisation is not found either.
    EXPECT_EQ(call("createInvoiceAction", foreign_patient, outsider)["error"], "Patient record not found.");
    // Listing by our patient's id returns an empty list, not an error.
    EXPECT_EQ(ok("getInvoicesAction", {{"patientId", patient}}, outsider)["invoices"].size(), 0u);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs") + count("SELECT count(*) FROM journal_entries"), before);
    EXPECT_EQ(invoice(id)["status"], "PARTIAL");
}

}  // namespace
}  // namespace vhms::test
