import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its inpatient is the only one the episode panel finds.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Episode billing tests");
});

test.describe("episode billing and discharge", () => {
  test("billing staff settle an inpatient's stay, collect it and discharge, freeing the bed", async ({ page }) => {
    const admin = createAccount("hospital_administrator", { organization: ORG });
    const patient = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone, address, age) " +
        "VALUES (:'org', 'VH-E2E-EP1', 'Rokeya Begum', 'FEMALE', '01711000301', '01711000301', 'Mirpur 2, Dhaka', 52) RETURNING id",
      { org: ORG },
    );
    const episode = sql(
      "INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number) VALUES (:'org', :'patient', 'EPI-E2E-1') RETURNING id",
      { org: ORG, patient },
    );
    const visit = sql(
      "INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, visit_type, admitted_at) " +
        "VALUES (:'org', :'patient', :'episode', 'IPD-E2E-1', 'IPD', now() - interval '2 days') RETURNING id",
      { org: ORG, patient, episode },
    );
    const ward = sql("INSERT INTO wards (organization_id, name) VALUES (:'org', 'E2E Female Ward') RETURNING id", { org: ORG });
    const bed = sql(
      "INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate, status) VALUES (:'org', :'ward', 'E2E-EP-1', 1000, 'OCCUPIED') RETURNING id",
      { org: ORG, ward },
    );
    sql(
      "INSERT INTO bed_assignments (organization_id, visit_id, patient_id, bed_id, daily_charge, assigned_at) " +
        "VALUES (:'org', :'visit', :'patient', :'bed', 1000, now() - interval '2 days') RETURNING id",
      { org: ORG, visit, patient, bed },
    );

    await page.goto(`/login?redirectTo=${encodeURIComponent("/app/billing")}`);
    await signIn(page, admin.email, admin.password);
    await page.getByRole("button", { name: "Episode Billing & Discharge" }).click();
    const panel = page.getByRole("dialog", { name: /Patient Episode Billing, Service Ledger & Discharge/ });
    await panel.getByLabel("Search Patient (by Serial / UHID, Code, Name, Phone, or NID)").fill("Rokeya");
    await panel.getByRole("button", { name: /Rokeya Begum/ }).click();
    await expect(panel.getByText("Serial: VH-E2E-EP1")).toBeVisible();
    await expect(panel.getByRole("cell", { name: /Bed E2E-EP-1 \(E2E Female Ward\)/ })).toBeVisible();

    await panel.getByRole("button", { name: "Add Extra Service" }).click();
    await panel.getByRole("button", { name: "Nursing Care (৳500)" }).click();
    await expect(panel.getByLabel("Item / Service Name")).toHaveValue("Nursing Care & Vitals Monitoring");
    await panel.getByRole("button", { name: "Confirm Item" }).click();
    await expect(panel.getByText("Custom service charge recorded.")).toBeVisible();

    const bedRow = panel.getByRole("row").filter({ hasText: "Bed E2E-EP-1" });
    await bedRow.getByRole("button", { name: "Permanently Waive Charge (Audited)" }).click();
    const waiver = page.getByRole("dialog", { name: "Permanently Waive Charge (Audited)" });
    const confirmWaiver = waiver.getByRole("button", { name: "Confirm Permanent Waiver" });
    await waiver.getByLabel(/Mandatory Justification/).fill("ab");
    await expect(confirmWaiver).toBeDisabled();
    await waiver.getByLabel(/Mandatory Justification/).fill("Medical superintendent waiver");
    await confirmWaiver.click();
    await expect(panel.getByText(/permanently waived and recorded in audit ledger/)).toBeVisible();
    await expect(panel.getByText("Durable Waived Services Ledger (Audited) (1)")).toBeVisible();

    await expect(panel.getByText("Net Payable Amount")).toBeVisible();
    await panel.getByRole("button", { name: "Generate Final Invoice" }).click();
    await expect(panel.getByText(/Final settlement invoice generated: INV-/)).toBeVisible();
    await expect(panel.getByRole("button", { name: "Authorize Discharge & Release Bed" })).toBeDisabled();
    await expect(panel.getByLabel("Payment Amount (BDT)")).toHaveValue("500");
    await panel.getByRole("button", { name: "Confirm & Record Payment" }).click();
    await expect(panel.getByText(/recorded successfully\. Receipt #RCP-/)).toBeVisible();

    // The statement now prints the settlement invoice, and fits the page.
    await page.evaluate(() => document.body.classList.add("ep-printing"));
    await page.emulateMedia({ media: "print" });
    const statement = page.locator(".ep-statement");
    await expect(statement).toBeVisible();
    await expect(statement).toContainText("Nursing Care & Vitals Monitoring");
    await expect(statement).toContainText(/INV-/);
    const clipped = await statement.evaluate((el) => [...el.querySelectorAll<HTMLElement>("*")].some((e) => e.clientWidth > 0 && e.scrollWidth > e.clientWidth + 1));
    expect(clipped).toBe(false);
    await page.emulateMedia({ media: "screen" });
    await page.evaluate(() => document.body.classList.remove("ep-printing"));

    await panel.getByLabel("Final Clinical Diagnosis").fill("Community acquired pneumonia");
    await panel.getByRole("button", { name: "Authorize Discharge & Release Bed" }).click();
    await expect(panel.getByText(/Episode discharged and bed\/cabin released at/)).toBeVisible();

    await page.goto("/app/beds");
    await expect(page.locator('article[data-unit="E2E-EP-1"]')).toContainText("🟢 VACANT");
  });
});
