import { randomBytes } from "node:crypto";
import type { Page } from "@playwright/test";
import { createAccount, newOrganization, sql } from "./support/accounts";
import { createInvoiceAs } from "./support/billing";
import { awayFromDhakaMidnight } from "./support/dhaka";
import { expect, signIn, test } from "./support/fixtures";
import { serviceCall } from "./support/service";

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

  test("the counter imports an inpatient's unbilled services with the admission's concession, and bills each once", async ({ page }) => {
    // A bed day is a Dhaka calendar day: the stay must not gain a second one mid-test.
    await awayFromDhakaMidnight();
    const admin = createAccount("hospital_administrator", { organization: ORG });
    const cashier = createAccount("accountant", { organization: ORG });
    const tag = randomBytes(3).toString("hex").toUpperCase();
    const name = `Admitted Patient ${tag}`;
    const ward = sql("INSERT INTO wards (organization_id, name) VALUES (:'org', 'Counter Ward ' || :'tag') RETURNING id", { org: ORG, tag });
    const bed = sql(
      "INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate) VALUES (:'org', :'ward', 'CW-' || :'tag', 1200) RETURNING id",
      { org: ORG, ward, tag },
    );
    const labTest = sql(
      "INSERT INTO diagnostic_tests (organization_id, test_code, test_name, price) VALUES (:'org', 'SE-' || :'tag', 'Serum Electrolytes ' || :'tag', 950) RETURNING id",
      { org: ORG, tag },
    );

    // Admitted at the desk with a concession, a test ordered, a service recorded on the ward.
    const intake = await serviceCall<{ patient: { id: string }; episodeId: string; ipdVisitId: string }>(
      admin.email,
      admin.password,
      "createUnifiedPatientIntakeAction",
      {
        patient: { fullName: name, phone: "01711000098", address: "Tongi, Gazipur", age: 44, gender: "MALE" },
        bypassDuplicateWarning: true,
        admissionDiscountAmount: 200,
        admissionDiscountReason: "Freedom fighter family",
        services: { ipd: { enabled: true, bedId: bed, provisionalDiagnosis: "Acute gastroenteritis" } },
      },
    );
    const patientId = intake.patient.id;
    await serviceCall(admin.email, admin.password, "createDiagnosticOrderAction", { patientId, visitId: intake.ipdVisitId, testIds: [labTest] });
    const addService = (itemName: string, category: string, unitPrice: number) =>
      serviceCall(admin.email, admin.password, "addEpisodeServiceChargeAction", {
        episodeId: intake.episodeId,
        patientId,
        category,
        itemName,
        unitPrice,
        quantity: 1,
      });
    await addService("Nursing Care & Vitals Monitoring", "NURSING", 500);

    await page.goto(`/login?redirectTo=${encodeURIComponent("/app/billing")}`);
    await signIn(page, cashier.email, cashier.password);
    const composer = page.getByRole("dialog", { name: /Generate Patient Invoice/ });
    const findPatient = async () => {
      await page.getByRole("button", { name: "Generate New Invoice" }).click();
      await composer.getByLabel("Patient search").fill(name);
      await composer.getByRole("listitem").filter({ hasText: name }).getByRole("button", { name: "নির্বাচন করুন" }).click();
    };
    const lineAt = (i: number) => ({ category: composer.getByLabel(`Category of line ${i}`), name: composer.getByLabel(`Item name of line ${i}`) });

    await findPatient();
    await expect(composer.getByRole("status").filter({ hasText: "3টি অবিলকৃত সেবা স্বয়ংক্রিয়ভাবে ইনভয়েসে যুক্ত হয়েছে" })).toBeVisible();
    const expected = [
      ["BED", `Bed CW-${tag} (Counter Ward ${tag})`],
      ["LAB", `Serum Electrolytes ${tag}`],
      ["MISC", "Nursing Care & Vitals Monitoring"],
    ];
    for (const [i, [category, itemName]] of expected.entries()) {
      await expect(lineAt(i + 1).category).toHaveValue(category!);
      await expect(lineAt(i + 1).name).toHaveValue(itemName!);
    }
    // The admission's concession comes in as a fixed amount with its reason; the payment pre-fills the net.
    await expect(composer.getByRole("button", { name: "৳ নির্দিষ্ট টাকা" })).toHaveAttribute("aria-pressed", "true");
    await expect(composer.getByLabel("Discount amount")).toHaveValue("200.00");
    await expect(composer.getByLabel("ছাড় / কমিশনের কারণ (Reason / Authority)")).toHaveValue("Freedom fighter family");
    const bedDays = Number(await composer.getByLabel("Quantity of line 1").inputValue());
    const net = 1200 * bedDays + 950 + 500 - 200;
    await expect(composer.getByLabel("Initial Payment (BDT)")).toHaveValue(net.toFixed(2));

    await composer.getByRole("button", { name: "Confirm & Issue Invoice" }).click();
    const slip = page.getByRole("dialog", { name: /Half-Letter \(5\.5″ × 8\.5″\) Invoice Slip — INV-/ });
    await expect(slip).toBeVisible();
    const number = ((await slip.getByRole("heading").textContent()) ?? "").split("— ")[1]!;
    await slip.getByRole("button", { name: "Close Preview" }).click();
    await expect(page.getByRole("row").filter({ hasText: number })).toBeVisible();
    // One invoice, on the episode, each line tied to the service it bills.
    expect(
      sql(
        "SELECT count(*) || ':' || string_agg(i.invoice_number || '/' || i.status || '/' || (i.episode_id = :'episode') || '/' || i.discount_amount::int, ',') " +
          "FROM invoices i WHERE i.organization_id = :'org' AND i.patient_id = :'p'",
        { org: ORG, p: patientId, episode: intake.episodeId },
      ),
    ).toBe(`1:${number}/PAID/true/200`);
    expect(
      sql(
        "SELECT string_agg(split_part(it.reference_id, ':', 1), ',' ORDER BY it.line_number) FROM invoice_items it " +
          "JOIN invoices i ON i.id = it.invoice_id WHERE i.invoice_number = :'n' AND i.organization_id = :'org'",
        { n: number, org: ORG },
      ),
    ).toBe("BED,LAB,CHARGE");

    // A later service is all the composer finds: the billed ones and the spent concession stay out.
    await addService("Oxygen Therapy (per day)", "OXYGEN", 300);
    await findPatient();
    await expect(composer.getByRole("status").filter({ hasText: "1টি অবিলকৃত সেবা স্বয়ংক্রিয়ভাবে ইনভয়েসে যুক্ত হয়েছে" })).toBeVisible();
    await expect(lineAt(1).name).toHaveValue("Oxygen Therapy (per day)");
    await expect(lineAt(2).name).toHaveCount(0);
    await expect(composer.getByRole("button", { name: "% শতকরা ছাড়" })).toHaveAttribute("aria-pressed", "true");

    await composer.getByRole("button", { name: "মুছুন" }).click();
    await expect(composer.getByText("ইনভয়েস আইটেম তালিকা (Invoice Line Items - 0টি):")).toBeVisible();
    await expect(composer.getByText("কোনো আইটেম যোগ করা হয়নি")).toBeVisible();
    await expect(composer.getByRole("status").filter({ hasText: "অবিলকৃত সেবা" })).toHaveCount(0);
    await expect(composer.getByLabel("Initial Payment (BDT)")).toHaveValue("0.00");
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
