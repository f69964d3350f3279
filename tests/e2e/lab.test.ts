import { readFileSync } from "node:fs";
import { join } from "node:path";
import { createAccount, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";
import { RESULTS } from "./support/paths";

const HOSPITAL = "a0000000-0000-0000-0000-000000000001";

test.describe("laboratory worklist", () => {
  test("an order for a patient beyond the newest fifty is placed, sampled under a barcode and labelled", async ({ page }) => {
    // The account comes first: creating it sets up the hospital with its official tests.
    const admin = createAccount("hospital_administrator");
    const patientId = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone) " +
        "VALUES (:'org', 'P-E2E-LAB-01', 'Rashida Parvin', 'FEMALE', '01711000301') RETURNING id",
      { org: HOSPITAL },
    );
    sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, created_at) " +
        "SELECT :'org', 'P-E2E-LABNEW-' || n, 'Newer Lab Patient ' || n, now() + n * interval '1 second' FROM generate_series(1, 55) n",
      { org: HOSPITAL },
    );
    const pageErrors: string[] = [];
    page.on("pageerror", (e) => pageErrors.push(e.message));

    const path = `/app/lab?patientId=${patientId}`;
    await page.goto(`/login?redirectTo=${encodeURIComponent(path)}`);
    await signIn(page, admin.email, admin.password);
    await page.waitForURL(`**${path}`);

    const dialog = page.getByRole("dialog", { name: "New Diagnostic Order / টেস্ট বুকিং" });
    await expect(dialog).toBeVisible();
    await expect(dialog.getByLabel("Select Patient *")).toHaveValue(patientId);
    await expect(dialog.getByLabel("Select Patient *").locator("option:checked")).toHaveText("Rashida Parvin (P-E2E-LAB-01) - 01711000301");
    const catalogue = dialog.getByLabel("Search test catalog");
    await catalogue.fill("HEMA_CBC_ESR");
    await dialog.getByRole("button", { name: /CBC With ESR/ }).click();
    await catalogue.fill("BIO_FBS");
    await dialog.getByRole("button", { name: /FBS/ }).click();
    await expect(dialog.getByText("Select Diagnostic Tests * (2 selected)")).toBeVisible();
    await dialog.getByLabel("Clinical Diagnosis / Indicative Symptoms").fill("Fever with chills");
    await dialog.getByRole("button", { name: /^Place Order \(৳/ }).click();

    const number = () => sql("SELECT order_number FROM diagnostic_orders WHERE patient_id = :'p'", { p: patientId });
    await expect(page.getByText(/^Diagnostic order #LAB-\d{6}-\d{5} placed successfully\.$/)).toBeVisible();
    await expect(dialog).toBeHidden();
    const orderNumber = number();
    await expect(page.getByRole("heading", { name: new RegExp(`Order #${orderNumber}`) })).toBeVisible();
    const orderCard = page.getByRole("button", { name: new RegExp(orderNumber) });
    await expect(orderCard.getByText("Sample Pending")).toBeVisible();
    expect(sql("SELECT count(*) FROM diagnostic_order_items i JOIN diagnostic_orders o ON o.id = i.order_id WHERE o.patient_id = :'p'", { p: patientId })).toBe("2");

    await page.getByRole("button", { name: "নমুনা গ্রহণ ও বারকোড" }).click();
    await expect(page.getByText(/^নমুনা সফলভাবে গৃহীত হয়েছে। বারকোড: SMP-\d{6}-\d{4,}$/)).toBeVisible();
    const barcode = sql("SELECT DISTINCT barcode FROM sample_collections s JOIN diagnostic_orders o ON o.id = s.order_id WHERE o.patient_id = :'p'", {
      p: patientId,
    });
    await expect(orderCard.getByText(barcode)).toBeVisible();
    expect(sql("SELECT status FROM diagnostic_orders WHERE patient_id = :'p'", { p: patientId })).toBe("SAMPLE_COLLECTED");

    // Both tests are blood: one tube, one 50 × 25 mm label, the bars inside it.
    await page.evaluate(() => {
      window.print = () => {};
    });
    await page.getByRole("button", { name: "Print label" }).click();
    await page.emulateMedia({ media: "print" });
    const label = page.locator(".lb-label");
    await expect(label).toHaveCount(1);
    await expect(label).toContainText("Rashida Parvin");
    await expect(label).toContainText(`P-E2E-LAB-01 • ${orderNumber}`);
    await expect(label).toContainText(barcode);
    await expect(page.locator(".vh-sidebar")).toBeHidden();
    const fit = await label.evaluate((el) => {
      const box = el.getBoundingClientRect();
      const bars = el.querySelector("svg")!.getBoundingClientRect();
      const clipped = [...el.querySelectorAll("p")].filter((p) => p.scrollWidth > p.clientWidth + 1).map((p) => p.textContent);
      return { inside: bars.left >= box.left && bars.right <= box.right && bars.top >= box.top && bars.bottom <= box.bottom, height: bars.height, clipped };
    });
    expect(fit.inside).toBe(true);
    expect(fit.height).toBeGreaterThan(25); // px: several millimetres of bars
    expect(fit.clipped).toEqual([]);
    const pdf = join(RESULTS, "sample-label.pdf");
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
    const text = readFileSync(pdf, "latin1");
    expect(text.match(/\/Type\s*\/Page[^s]/g)).toHaveLength(1);
    const box = text.match(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/);
    expect(Math.round(Number(box?.[1]) / 72 * 25.4)).toBe(50);
    expect(Math.round(Number(box?.[2]) / 72 * 25.4)).toBe(25);
    await page.emulateMedia({ media: "screen" });
    expect(pageErrors).toEqual([]);
  });
});
