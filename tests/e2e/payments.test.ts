import { randomBytes } from "node:crypto";
import { createAccount, newOrganization, sql } from "./support/accounts";
import { issueInvoice } from "./support/billing";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: the day's register counts only its payments.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Cashier desk tests");
});

test.describe("cashier desk", () => {
  test("a cashier collects part of a due by bKash, then closes the drawer with zero variance", async ({ page }) => {
    const cashier = createAccount("accountant", { organization: ORG });
    sql(
      "INSERT INTO role_permissions (organization_id, role_id, permission_key) " +
        "SELECT :'org', id, 'billing.collect' FROM roles WHERE name = 'accountant'",
      { org: ORG },
    );
    const tag = randomBytes(3).toString("hex").toUpperCase();
    const patientId = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, phone, address, age) " +
        "VALUES (:'org', 'VH-PAY-' || :'tag', 'Cashier Patient ' || :'tag', '01711000098', 'Uttara, Dhaka', 52) RETURNING id",
      { org: ORG, tag },
    );
    // 900 billed with 300 taken in cash at the counter: 600 due.
    const number = await issueInvoice(cashier.email, cashier.password, patientId);

    await page.goto(`/login?redirectTo=${encodeURIComponent("/app/billing")}`);
    await signIn(page, cashier.email, cashier.password);
    const card = (key: string) => page.locator(`[data-card="${key}"]`);
    await expect(card("cash")).toContainText("Cash Collected");
    await expect(card("cash")).toContainText("300");
    await expect(card("invoiced")).toContainText("1 Active Bills");

    const row = page.getByRole("row").filter({ hasText: number });
    await row.click();
    await page.getByRole("region", { name: "Invoice detail" }).getByRole("button", { name: "Collect Due" }).click();
    const dialog = page.getByRole("dialog", { name: "Collect Due Payment" });
    const amount = dialog.getByLabel("Collect Amount (BDT)");
    await expect(amount).toHaveValue("600.00");
    await amount.fill("250");
    await dialog.getByLabel("Payment Method").selectOption({ label: "bKash Merchant" });
    await dialog.getByLabel("Notes / Transaction ID").fill("  TrxID 9XK2LM  ");
    await dialog.getByRole("button", { name: "Confirm Settlement" }).click();
    await expect(page.getByText("Payment collected and recorded in cash register.")).toBeVisible();
    await expect(row).toContainText("PARTIAL");
    await expect(row).toContainText("350.00");
    await expect(card("digital")).toContainText("250");
    await expect(card("total")).toContainText("550");
    expect(sql("SELECT payment_method || '|' || notes FROM payments WHERE organization_id = :'org' AND amount = 250", { org: ORG })).toBe(
      "BKASH|TrxID 9XK2LM",
    );

    await page.getByRole("link", { name: "Cash Reconciliation" }).click();
    await expect(page.getByRole("heading", { name: "ক্যাশ ও অনলাইন পেমেন্ট রিকনসিলিয়েশন" })).toBeVisible();
    await expect(card("cash")).toContainText("300");
    await page.getByLabel("শুরু ব্যালেন্স (Opening Float BDT)").fill("1000");
    await expect(page.getByRole("button", { name: "শিফট ক্লোজআউট নিশ্চিত করুন" })).toHaveCount(0);
    await page.getByLabel("হাতে গুনে পাওয়া মোট নগদ টাকা (Physical Count BDT)").fill("1300");
    await expect(page.getByText("✓ ক্যাশ ড্রয়ার সম্পূর্ণ নির্ভুল (Zero Variance)")).toBeVisible();
    await page.getByRole("button", { name: "শিফট ক্লোজআউট নিশ্চিত করুন" }).click();
    await expect(page.getByRole("button", { name: "✓ শিফট সংরক্ষিত" })).toBeVisible();
    await expect(page.getByRole("row").filter({ hasText: "Test accountant" })).toBeVisible();
    expect(
      sql("SELECT expected_cash || '|' || counted_cash || '|' || variance FROM cash_drawer_closeouts WHERE organization_id = :'org'", {
        org: ORG,
      }),
    ).toBe("1300.00|1300.00|0.00");
  });
});
