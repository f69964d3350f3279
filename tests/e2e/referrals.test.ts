import { randomBytes } from "node:crypto";
import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";
import { serviceCall } from "./support/service";

// This file's own organisation: its partners and commissions are the only ones the page lists.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Referral tests");
});

test.describe("referral commissions", () => {
  test("a registered partner's commission on an attributed patient's invoice is approved and paid", async ({ page }) => {
    const manager = createAccount("hospital_administrator", { organization: ORG });
    const desk = createAccount("receptionist", { organization: ORG });
    const tag = randomBytes(3).toString("hex").toUpperCase();
    const patientId = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, phone, address, age) " +
        "VALUES (:'org', 'VH-REF-' || :'tag', 'Referred Patient ' || :'tag', '01711000077', 'Mirpur 10, Dhaka', 52) RETURNING id",
      { org: ORG, tag },
    );

    await page.goto(`/login?redirectTo=${encodeURIComponent("/app/referrals")}`);
    await signIn(page, manager.email, manager.password);
    await expect(page.getByRole("heading", { name: "Referral & Affiliate Commission Management" })).toBeVisible();
    await page.getByRole("button", { name: "Register Referral Partner" }).click();
    const register = page.getByRole("dialog", { name: "Register Referral Partner" });
    await register.getByLabel("Full Name").fill(`Dr. Referrer ${tag}`);
    await register.getByLabel("Partner Type").selectOption("DOCTOR");
    await register.getByLabel("Phone Number").fill("01712345601");
    await register.getByLabel("BM&DC Registration No.").fill("A-12345");
    await register.getByRole("button", { name: "Confirm & Generate Code" }).click();
    await expect(page.getByText("Referral Agent REF-00001 registered successfully.")).toBeVisible();

    // The intake desk attributes the patient; the counter then bills without naming anyone.
    const [agent] = await serviceCall<{ id: string }[]>(desk.email, desk.password, "searchReferralAgentsAction", { query: tag });
    await serviceCall(desk.email, desk.password, "createUnifiedPatientIntakeAction", {
      existingPatientId: patientId,
      referralAgentId: agent!.id,
    });
    const invoice = await serviceCall<{ invoice_number: string }>(desk.email, desk.password, "createInvoiceAction", {
      patientId,
      items: [{ category: "USG", itemName: "USG Whole Abdomen", unitPrice: 5000, quantity: 1 }],
      discountAmount: 500,
      paymentMethod: "CASH",
    });

    await page.reload();
    await page.getByRole("tab", { name: /Commission Ledger/ }).click();
    const row = page.getByRole("row").filter({ hasText: invoice.invoice_number });
    await expect(row).toContainText(/৳\s?4,500/);
    await expect(row).toContainText(/৳\s?450/);
    await row.getByRole("button", { name: "Approve" }).click();
    await page.getByRole("alertdialog", { name: "Authorize Referral Commission" }).getByRole("button", { name: "Approve Commission" }).click();
    await expect(page.getByText(/Commission [0-9a-f]{8} approved successfully\./)).toBeVisible();
    await expect(row).toContainText("Authorized");
    await expect(row.getByRole("button", { name: "Approve" })).toHaveCount(0);

    await page.getByRole("tab", { name: /Referral Partners Directory/ }).click();
    await page.getByRole("row").filter({ hasText: "REF-00001" }).getByRole("button", { name: "Settle" }).click();
    const payout = page.getByRole("dialog", { name: "Process Treasury Payout" });
    await expect(payout.getByRole("checkbox", { name: `Select ${invoice.invoice_number}` })).toBeChecked();
    await expect(payout.getByText("1 invoice(s) selected")).toBeVisible();
    await payout.getByLabel("Disbursement Method").selectOption("BKASH");
    await payout.getByLabel("Transaction / Cheque Reference").fill(`BK-${tag}`);
    await payout.getByRole("button", { name: "Authorize Payout & Post to GL" }).click();
    await expect(page.getByText(/Settlement RCS-\d{4}-00001 executed successfully\. Total ৳\s?450 disbursed\./)).toBeVisible();

    await page.getByRole("tab", { name: /Settlements & Payouts \(1\)/ }).click();
    const settlement = page.getByRole("row").filter({ hasText: `BK-${tag}` });
    await expect(settlement).toContainText("bKash Commercial Merchant");
    await expect(settlement).toContainText(/৳\s?450/);
    await expect(page.getByText("Settled & Paid").locator("..")).toContainText(/৳\s?450/);
  });
});
