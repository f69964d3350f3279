import { randomBytes } from "node:crypto";
import type { Locator, Page } from "@playwright/test";
import { createAccount, newOrganization } from "./support/accounts";
import { serviceDhakaDate } from "./support/dhaka";
import { expect, signIn, test } from "./support/fixtures";

async function newAccount(page: Page, code: string, name: string, type: string): Promise<void> {
  await page.getByRole("button", { name: "New Account" }).click();
  const dialog = page.getByRole("dialog", { name: "Create Chart of Accounts Code" });
  await dialog.getByLabel("Account Code").fill(code);
  await dialog.getByLabel("Account Name").fill(name);
  await dialog.getByLabel("Account Type").selectOption(type);
  await dialog.getByRole("button", { name: "Save Account" }).click();
  await expect(page.getByText(`Account ${code} created.`)).toBeVisible();
}

// Fills the voucher dialog with one debit and one credit line of the same amount.
async function fillVoucher(page: Page, description: string, debitAccount: string, creditAccount: string, amount: string): Promise<Locator> {
  await page.getByRole("button", { name: "Post Journal Entry" }).click();
  const dialog = page.getByRole("dialog", { name: "Post Double-Entry Journal Voucher" });
  await expect(dialog.getByLabel("Voucher #")).toHaveValue(/^JV-\d{6}$/);
  await dialog.getByLabel("Description").fill(description);
  await dialog.getByLabel("Account of line 1").selectOption({ label: debitAccount });
  await dialog.getByLabel("Debit of line 1").fill(amount);
  await dialog.getByLabel("Account of line 2").selectOption({ label: creditAccount });
  await dialog.getByLabel("Credit of line 2").fill(amount);
  await expect(dialog.getByText("✓ BALANCED")).toBeVisible();
  return dialog;
}

test.describe("general ledger", () => {
  test("an accountant keeps the chart, posts and reverses a voucher and closes a period", async ({ page }) => {
    const tag = randomBytes(2).toString("hex").toUpperCase();
    const vault = `1061-${tag}`;
    const rent = `4111-${tag}`;
    const lock = `E2E Lock ${tag}`;
    // Its own organisation: the period it closes over today blocks no other file's postings.
    const accountant = createAccount("accountant", { organization: newOrganization("General ledger tests") });

    await page.goto(`/login?redirectTo=${encodeURIComponent("/app/accounting")}`);
    await signIn(page, accountant.email, accountant.password);
    await expect(page.getByRole("heading", { name: "Enterprise General Ledger & Accounting" })).toBeVisible();

    await newAccount(page, vault, "Cash in Vault", "ASSET");
    await newAccount(page, rent, "Cabin Rental Income", "REVENUE");
    await page.getByPlaceholder("Search accounts...").fill(tag);
    await expect(page.getByRole("row")).toHaveCount(3);

    let dialog = await fillVoucher(page, "Cabin rent received in cash", `${vault} - Cash in Vault`, `${rent} - Cabin Rental Income`, "2500.50");
    const voucher = await dialog.getByLabel("Voucher #").inputValue();
    await dialog.getByRole("button", { name: "Confirm & Post Ledger" }).click();
    await expect(page.getByText(`Journal Entry ${voucher} posted successfully.`)).toBeVisible();
    await expect(dialog).toBeHidden();

    await page.getByRole("tab", { name: "Trial Balance" }).click();
    await expect(page.getByText("Double-Entry Balanced")).toBeVisible();
    await expect(page.getByRole("row", { name: new RegExp(`${vault} Cash in Vault ASSET 2,500.50`) })).toBeVisible();

    await page.getByRole("tab", { name: /^Journal Entries/ }).click();
    const row = page.getByRole("row").filter({ hasText: voucher }).filter({ hasNotText: "REV-" });
    await expect(row).toContainText("DR: 2,500.50");
    await row.getByRole("button", { name: "Reverse" }).click();
    const reverse = page.getByRole("dialog", { name: `Reverse Journal Entry ${voucher}` });
    await expect(reverse.getByRole("button", { name: "Confirm Reversal" })).toBeDisabled();
    await reverse.getByLabel("Reversal Reason / Audit Justification").fill("Rent was received by bank transfer, not cash");
    await reverse.getByRole("button", { name: "Confirm Reversal" }).click();
    await expect(page.getByText(`Journal entry ${voucher} successfully reversed.`)).toBeVisible();
    await expect(page.getByRole("row").filter({ hasText: `REV-${voucher}` })).toContainText("POSTED");
    await expect(row).toContainText("REVERSED");

    const yesterday = serviceDhakaDate(-1);
    const tomorrow = serviceDhakaDate(1);
    await page.getByRole("tab", { name: /^Fiscal Periods/ }).click();
    await page.getByRole("button", { name: "+ New Fiscal Period" }).click();
    const period = page.getByRole("dialog", { name: "Add New Fiscal Period" });
    await period.getByLabel("Period Name").fill(lock);
    await period.getByLabel("Start Date").fill(yesterday);
    await period.getByLabel("End Date").fill(tomorrow);
    await period.getByRole("button", { name: "Create Period" }).click();
    await expect(page.getByText(`Fiscal period "${lock}" created successfully.`)).toBeVisible();
    await page.getByRole("row").filter({ hasText: lock }).getByRole("button", { name: "Close Period" }).click();
    await expect(page.getByText(`Fiscal period "${lock}" closed successfully.`)).toBeVisible();
    await expect(page.getByRole("row").filter({ hasText: lock })).toContainText("CLOSED");

    dialog = await fillVoucher(page, "Late cabin rent", `${vault} - Cash in Vault`, `${rent} - Cabin Rental Income`, "100");
    const today = await dialog.getByLabel("Entry Date").inputValue();
    await dialog.getByRole("button", { name: "Confirm & Post Ledger" }).click();
    await expect(dialog.getByRole("alert")).toContainText(`Cannot post into closed fiscal period "${lock}" (entry date ${today}).`);
    await dialog.getByRole("button", { name: "Cancel" }).click();

    await page.getByRole("row").filter({ hasText: lock }).getByRole("button", { name: "Reopen Period" }).click();
    await expect(page.getByText(`Fiscal period "${lock}" reopened successfully.`)).toBeVisible();
  });
});
