import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";

// This file's own organisation: its inpatients and beds are the only ones the console shows.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("IPD console tests");
});

test.describe("IPD console", () => {
  test("the ward desk admits a registered patient, moves the patient and signs the discharge", async ({ page }) => {
    const admin = createAccount("hospital_administrator", { organization: ORG });
    const ward = sql(
      "INSERT INTO wards (organization_id, name, ward_type, floor_number) VALUES (:'org', 'E2E IPD Ward', 'GENERAL', '2nd Floor') RETURNING id",
      { org: ORG },
    );
    for (const number of ["E2E-I-1", "E2E-I-2"])
      sql("INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate) VALUES (:'org', :'ward', :'number', 1200)", {
        org: ORG,
        ward,
        number,
      });
    sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) " +
        "VALUES (:'org', 'P-E2E-0301', 'Rashida Khanam', 'FEMALE', '01711000301', '01711000301')",
      { org: ORG },
    );
    sql(
      "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, designation) " +
        "VALUES (:'org', 'Dr. Farhana Yasmin', 'Medicine', 'A-30301', 'Consultant')",
      { org: ORG },
    );

    await page.goto("/login?redirectTo=%2Fapp%2Fipd");
    await signIn(page, admin.email, admin.password);
    await page.waitForURL("**/app/ipd");
    await expect(page.getByRole("heading", { name: "IPD Inpatient Admissions & Discharge Console" })).toBeVisible();
    await expect(page.getByText("No active inpatient admissions")).toBeVisible();

    await page.getByRole("button", { name: "New IPD Admission" }).click();
    const admit = page.getByRole("dialog", { name: "New IPD Admission" });
    await admit.getByLabel(/^Patient Code or ID/).fill(" P-E2E-0301. ");
    await admit.getByLabel("Select Ward / Bed").selectOption({ label: "E2E-I-1 (E2E IPD Ward) - VACANT" });
    await admit.getByLabel(/^Provisional Diagnosis/).fill("Severe dengue with warning signs");
    await admit.getByRole("button", { name: "Confirm Admission" }).click();
    await expect(page.getByText("Patient successfully admitted to IPD.")).toBeVisible();
    await expect(page.getByRole("heading", { name: "Inpatient Admission: Rashida Khanam" })).toBeVisible();
    await expect(page.getByText(/Bed: E2E-I-1$/)).toBeVisible();

    await page.getByRole("button", { name: "Bed Transfer" }).click();
    const transfer = page.getByRole("dialog", { name: "Bed / Ward Transfer" });
    await expect(transfer.getByText("Transfer patient Rashida Khanam from bed E2E-I-1.")).toBeVisible();
    await transfer.getByLabel(/^Destination Bed/).selectOption({ label: "E2E-I-2 (E2E IPD Ward)" });
    await transfer.getByLabel(/^Reason for Transfer/).fill("Needs a window bed");
    await transfer.getByRole("button", { name: "Complete Transfer" }).click();
    await expect(page.getByText("Patient transferred successfully.")).toBeVisible();
    await expect(page.getByText(/Bed: E2E-I-2$/)).toBeVisible();

    await page.getByRole("button", { name: "Discharge", exact: true }).click();
    const discharge = page.getByRole("dialog", { name: "Prepare Inpatient Discharge & 4-Part Certificate Folder" });
    await expect(discharge.getByLabel(/^Final Verified Diagnosis/)).toHaveValue("Severe dengue with warning signs");
    await discharge.getByLabel(/^Attending Consultant Doctor/).selectOption({ label: "Dr. Farhana Yasmin (Consultant) — BMDC: A-30301" });
    await expect(discharge.getByLabel("BMDC Reg. Number")).toHaveValue("A-30301");
    await discharge.getByLabel("Presenting Complaints & History").fill("Fever for 4 days\nBody ache");
    await discharge.getByRole("button", { name: "Add Medicine" }).click();
    await expect(discharge.getByRole("button", { name: "Remove Medicine" })).toHaveCount(4);
    await discharge.getByRole("button", { name: "Confirm Discharge & Generate 4-Part Certificate" }).click();
    await expect(page.getByText("Patient discharged successfully. Discharge certificate generated.")).toBeVisible();
    const certificate = page.getByRole("dialog", { name: "Discharge Certificate" });
    await expect(certificate.getByText("Dr. Farhana Yasmin, Consultant — BMDC: A-30301")).toBeVisible();
    await certificate.getByRole("button", { name: "Close", exact: true }).click();
    await expect(page.getByText("No active inpatient admissions")).toBeVisible();

    const stays = sql(
      "SELECT string_agg(b.bed_number || ':' || a.status || ':' || b.status, ',' ORDER BY a.assigned_at) " +
        "FROM bed_assignments a JOIN beds b ON b.id = a.bed_id WHERE a.organization_id = :'org'",
      { org: ORG },
    );
    expect(stays).toBe("E2E-I-1:TRANSFERRED:CLEANING,E2E-I-2:VACATED:VACANT");

    await page.goto("/app/beds");
    await expect(page.locator('article[data-unit="E2E-I-2"]')).toContainText("🟢 VACANT");
  });
});
