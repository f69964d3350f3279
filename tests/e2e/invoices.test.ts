import { randomBytes } from "node:crypto";
import { createAccount, newOrganization, sql } from "./support/accounts";
import { issueInvoice } from "./support/billing";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its invoices are the only ones the ledger lists.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Billing ledger tests");
});

test.describe("billing ledger", () => {
  test("an issued invoice is edited, then voided on the billing page", async ({ page }) => {
    const admin = createAccount("hospital_administrator", { organization: ORG });
    const tag = randomBytes(3).toString("hex").toUpperCase();
    const patientId = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, phone, address, age) " +
        "VALUES (:'org', 'VH-E2E-' || :'tag', 'Invoice Patient ' || :'tag', '01711000099', 'Mirpur 10, Dhaka', 35) RETURNING id",
      { org: ORG, tag },
    );
    const number = await issueInvoice(admin.email, admin.password, patientId);

    await page.goto(`/login?redirectTo=${encodeURIComponent("/app/billing")}`);
    await signIn(page, admin.email, admin.password);
    await expect(page.getByRole("heading", { name: "Billing & Invoicing Engine" })).toBeVisible();
    await page.getByPlaceholder("Search invoice number, patient...").fill(tag);
    const row = page.getByRole("row").filter({ hasText: number });
    await expect(row).toContainText("900.00");
    await expect(row).toContainText("PARTIAL");

    await row.getByRole("button", { name: "Edit Bill Details" }).click();
    const edit = page.getByRole("dialog", { name: "বিল সম্পাদনা ও সংশোধন (Edit & Modify Billing Invoice)" });
    await edit.getByLabel("Quantity of CBC (Complete Blood Count)").fill("2");
    await expect(edit.getByText("(Paid: ৳300.00)")).toBeVisible();
    await expect(edit.getByText("৳1,000.00 (Paid")).toBeVisible();
    await edit.getByLabel(/Edit Audit Notes/).fill("Second CBC sample taken");
    await edit.getByRole("button", { name: "বিল সংশোধন নিশ্চিত করুন (Save & Update Bill)" }).click();
    await expect(page.getByText("ইনভয়েস বিল সফলভাবে পরিমার্জন ও আপডেট করা হয়েছে (Bill Updated Successfully)")).toBeVisible();
    await expect(row).toContainText("1,300.00");

    await row.click();
    const panel = page.getByRole("region", { name: "Invoice detail" });
    await expect(panel).toContainText("BILLING INVOICE & CASH RECEIPT");
    await panel.getByRole("button", { name: "Void" }).click();
    const dialog = page.getByRole("dialog", { name: "Void Invoice (Audit Vault)" });
    const confirm = dialog.getByRole("button", { name: "Confirm Void & Record Audit" });
    await dialog.getByLabel(/Mandatory Clinical/).fill("  abcd ");
    await expect(confirm).toBeDisabled();
    await dialog.getByLabel(/Mandatory Clinical/).fill("Patient transferred to tertiary facility");
    await confirm.click();
    await expect(page.getByText(`Invoice ${number} voided and recorded in audit vault.`)).toBeVisible();
    const status = row.locator(".inv-void").filter({ hasText: "VOID" });
    await expect(status).toBeVisible();
    await expect(status).toHaveCSS("text-decoration-line", "line-through");
    await expect(row.getByRole("button", { name: "Edit Bill Details" })).toHaveCount(0);
  });
});
