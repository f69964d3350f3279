import { randomBytes } from "node:crypto";
import type { Page } from "@playwright/test";
import { createAccount, newOrganization, sql } from "./support/accounts";
import { createInvoiceAs } from "./support/billing";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its invoices are the only ones the ledger lists.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Billing counter tests");
  // The counter's patient lookup needs the directory key, which the accountant lacks by default.
  sql(
    "INSERT INTO role_permissions (organization_id, role_id, permission_key) " +
      "SELECT :'org', id, 'patients.view' FROM roles WHERE name = 'accountant' ON CONFLICT DO NOTHING",
    { org: ORG },
  );
});

const POINTS_PER_INCH = 72;

// The page boxes of a PDF (Chromium writes its page objects uncompressed), as [width, height] in inches.
function pdfPages(pdf: Buffer): number[][] {
  const text = pdf.toString("latin1");
  return [...text.matchAll(/\/Type\s*\/Page\b[^s][\s\S]*?\/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\]/g)].map((m) => [
    Math.round((Number(m[1]) / POINTS_PER_INCH) * 100) / 100,
    Math.round((Number(m[2]) / POINTS_PER_INCH) * 100) / 100,
  ]);
}

// The slip printed on its own, the way "Print Slip" prints it, without the browser's dialog.
async function printSlip(page: Page): Promise<number[][]> {
  await page.getByRole("dialog", { name: /Half-Letter/ }).getByRole("button", { name: "Print Slip" }).click();
  await expect(page.locator("body.hl-printing .hl-print-root .hl-sheet")).toHaveCount(1);
  await page.emulateMedia({ media: "print" });
  const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
  await page.emulateMedia({ media: "screen" });
  return pdfPages(pdf);
}

test.describe("billing counter", () => {
  test.beforeEach(async ({ page }) => {
    // The print dialog never opens under test; the page stays in its printing state.
    await page.addInitScript(() => {
      window.print = () => undefined;
    });
  });

  test("a cashier bills a patient named in the address, with a doctor, 10 % off and a part payment", async ({ page }) => {
    const cashier = createAccount("accountant", { organization: ORG });
    const tag = randomBytes(3).toString("hex").toUpperCase();
    const code = `VH-CTR-${tag}`;
    // No age on the record: the cashier gives it, and issuing writes it.
    const patientId = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, phone, address) " +
        "VALUES (:'org', :'code', 'Counter Patient ' || :'tag', '01711000097', 'Savar, Dhaka') RETURNING id",
      { org: ORG, code, tag },
    );
    sql(
      "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, designation, opd_fee) " +
        "VALUES (:'org', 'Dr. Counter ' || :'tag', 'Medicine', 'A-' || :'tag', 'Consultant', 800)",
      { org: ORG, tag },
    );

    await page.goto(`/login?redirectTo=${encodeURIComponent(`/app/billing?code=${code}`)}`);
    await signIn(page, cashier.email, cashier.password);
    const composer = page.getByRole("dialog", { name: /Generate Patient Invoice/ });
    await expect(composer.getByText(`Counter Patient ${tag}`)).toBeVisible();
    await expect(composer.getByText(" নির্বাচিত")).toBeVisible();

    await composer.getByLabel("Search catalogue").fill("CBC");
    const card = composer.getByRole("button", { name: /^CBC.*যোগ করুন$/ }).first();
    await card.click();
    await card.click();
    await expect(card).toContainText("2 টি");
    await composer.getByLabel("Consultation doctor").selectOption({ label: `Dr. Counter ${tag} (Consultant) — ফি: ৳800` });
    await composer.getByRole("button", { name: "+ যোগ করুন" }).click();
    await expect(composer.getByText("ইনভয়েস আইটেম তালিকা (Invoice Line Items - 2টি):")).toBeVisible();
    const cbcPrice = Number(await composer.getByLabel("Unit price of line 1").inputValue());
    const subtotal = cbcPrice * 2 + 800;
    const discount = Math.floor(subtotal * 0.1 + 0.5);
    await composer.getByLabel("Discount percent").fill("10");
    await composer.getByLabel("Discount percent").press("Enter"); // Enter never issues the bill
    await expect(composer.getByText(`(10% of Subtotal ${subtotal.toLocaleString("en-BD")}.00)`, { exact: false })).toBeVisible();
    await expect(composer.getByLabel("Initial Payment (BDT)")).toHaveValue((subtotal - discount).toFixed(2));
    await composer.getByLabel("Initial Payment (BDT)").fill("500");

    // Content survives Cancel.
    await composer.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("button", { name: "Generate New Invoice" }).click();
    await expect(composer.getByLabel("Initial Payment (BDT)")).toHaveValue("500");

    await composer.getByRole("button", { name: "Confirm & Issue Invoice" }).click();
    await expect(composer.getByText(/Address & Age Required/)).toBeVisible();
    await expect(page.getByText("বিলিংয়ের জন্য রোগীর বয়স প্রদান করা বাধ্যতামূলক (Patient age is mandatory).")).toBeVisible();
    await composer.getByLabel("বয়স (বছর) *").fill("61");
    await composer.getByRole("button", { name: "Confirm & Issue Invoice" }).dblclick();

    const slip = page.getByRole("dialog", { name: /Half-Letter \(5\.5″ × 8\.5″\) Invoice Slip — INV-/ });
    await expect(slip).toBeVisible();
    await expect(page.getByText(/Invoice INV-\d{4}-\d{4} created successfully!/)).toBeVisible();
    const number = ((await slip.getByRole("heading").textContent()) ?? "").split("— ")[1]!;
    await expect(slip.getByText(`DUE: ৳${subtotal - discount - 500}`)).toBeVisible();
    await expect(slip.getByText("In Words:")).toBeVisible();
    await expect(slip.getByText(/Taka Only$/)).toBeVisible();
    await expect(slip.locator(".hl-barcode svg")).toHaveAttribute("height", "28");
    const clipped = await slip.locator(".hl-sheet").evaluate((sheet) =>
      [...sheet.querySelectorAll("p, td, th, dt, dd")].filter((e) => e.scrollWidth > e.clientWidth + 1).map((e) => e.textContent),
    );
    expect(clipped).toEqual([]);
    expect(sql("SELECT count(*) FROM invoices WHERE organization_id = :'org' AND patient_id = :'p'", { org: ORG, p: patientId })).toBe("1");
    expect(sql("SELECT age FROM patients WHERE id = :'p'", { p: patientId })).toBe("61");
    expect(sql("SELECT discount_reason FROM invoices WHERE invoice_number = :'n' AND organization_id = :'org'", { n: number, org: ORG })).toBe(
      "[Discount: 10%]",
    );

    // The slip prints as one half-letter sheet.
    const sheets = await printSlip(page);
    expect(sheets).toEqual([[5.5, 8.5]]);
    await slip.getByRole("button", { name: "Close Preview" }).click();

    const row = page.getByRole("row").filter({ hasText: number });
    await expect(row).toContainText("PARTIAL");
    const panel = page.getByRole("region", { name: "Invoice detail" });
    await expect(panel).toContainText(number);

    // The page's print holds the detail panel only.
    await page.emulateMedia({ media: "print" });
    await expect(panel).toBeVisible();
    await expect(panel.getByText("BILLING INVOICE & CASH RECEIPT")).toBeVisible();
    await expect(page.getByRole("table").filter({ hasText: "Invoice #" })).toBeHidden();
    await expect(page.getByRole("button", { name: "Generate New Invoice" })).toBeHidden();
    await page.emulateMedia({ media: "screen" });
  });

  test("a forty-line bill flows onto further half-letter sheets without cutting a row", async ({ page }) => {
    const admin = createAccount("hospital_administrator", { organization: ORG });
    const tag = randomBytes(3).toString("hex").toUpperCase();
    const patientId = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, phone, address, age) " +
        "VALUES (:'org', 'VH-LONG-' || :'tag', 'Long Bill ' || :'tag', '01711000096', 'Mirpur, Dhaka', 30) RETURNING id",
      { org: ORG, tag },
    );
    const items = Array.from({ length: 40 }, (_, i) => ({ category: "LAB", itemName: `Panel test ${i + 1}`, unitPrice: 100 + i, quantity: 1 }));
    const number = await createInvoiceAs(admin.email, admin.password, { patientId, items, initialPaymentAmount: 0, paymentMethod: "CASH", noReferral: true });

    await page.goto(`/login?redirectTo=${encodeURIComponent("/app/billing")}`);
    await signIn(page, admin.email, admin.password);
    await page.getByRole("row").filter({ hasText: number }).getByRole("button", { name: "Print Half-Letter Slip" }).click();
    await expect(page.getByRole("dialog", { name: /Half-Letter/ }).getByText("UNPAID")).toBeVisible();
    const sheets = await printSlip(page);
    expect(sheets.length).toBeGreaterThan(1);
    for (const sheet of sheets) expect(sheet).toEqual([5.5, 8.5]);
    const rowStyle = await page.locator(".hl-preview .hl-items tbody tr").first().evaluate((tr) => getComputedStyle(tr).breakInside);
    expect(rowStyle).toBe("avoid");
  });
});
