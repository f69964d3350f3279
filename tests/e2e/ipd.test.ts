import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";
import { printedPages } from "./support/pdf";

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
    const folder = page.getByRole("dialog", { name: "Discharge Certificate Folder" });
    await expect(folder.getByText("Dr. Farhana Yasmin (Consultant) [BMDC: A-30301]")).toBeVisible();
    await folder.getByTitle("Close Certificate").click();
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

  test("a full discharge prints a four-page A4 folder, and each page tab prints one page", async ({ page }) => {
    const admin = createAccount("hospital_administrator", { organization: ORG });
    const ward = sql(
      "INSERT INTO wards (organization_id, name, ward_type, floor_number) VALUES (:'org', 'E2E Folder Ward', 'GENERAL', '3rd Floor') RETURNING id",
      { org: ORG },
    );
    sql("INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate) VALUES (:'org', :'ward', 'E2E-F-1', 1200)", { org: ORG, ward });
    sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone, address, guardian_name) " +
        "VALUES (:'org', 'P-E2E-0302', 'Morjina Khatun', 'FEMALE', '01711000302', '01711000302', 'Kashimpur, Gazipur Sadar, Joydebpur', 'Abdul Karim')",
      { org: ORG },
    );

    sql(
      "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, designation) " +
        "VALUES (:'org', 'Dr. Sultana Parvin', 'Obstetrics', 'A-40302', 'Associate Professor')",
      { org: ORG },
    );

    await page.goto("/login?redirectTo=%2Fapp%2Fipd");
    await signIn(page, admin.email, admin.password);
    await page.waitForURL("**/app/ipd");
    await page.getByRole("button", { name: "New IPD Admission" }).click();
    const admit = page.getByRole("dialog", { name: "New IPD Admission" });
    await admit.getByLabel(/^Patient Code or ID/).fill("P-E2E-0302");
    await admit.getByLabel("Select Ward / Bed").selectOption({ label: "E2E-F-1 (E2E Folder Ward) - VACANT" });
    await admit.getByLabel(/^Provisional Diagnosis/).fill("Obstructed labour");
    await admit.getByRole("button", { name: "Confirm Admission" }).click();
    await expect(page.getByRole("heading", { name: "Inpatient Admission: Morjina Khatun" })).toBeVisible();

    // An admitted patient's folder is a draft of placeholders.
    await page.getByRole("button", { name: "Discharge Certificate" }).click();
    const draft = page.getByRole("dialog", { name: "Discharge Certificate Folder" });
    await expect(draft.getByText("DRAFT")).toHaveCount(4);
    await expect(draft.getByText("BMDC Reg: A-XXXXX")).toBeVisible();
    await expect(draft.getByText("Tab. Cefuroxime (500mg)")).toBeVisible();
    await draft.getByTitle("Close Certificate").click();

    const long = (words: number) => Array.from({ length: words }, (_, i) => `finding${i}`).join(" ");
    await page.getByRole("button", { name: "Discharge", exact: true }).click();
    const discharge = page.getByRole("dialog", { name: "Prepare Inpatient Discharge & 4-Part Certificate Folder" });
    await discharge.getByLabel(/^Attending Consultant Doctor/).selectOption({ label: "Dr. Sultana Parvin (Associate Professor) — BMDC: A-40302" });
    await discharge.getByLabel("Presenting Complaints & History").fill(
      ["Labour pain for 18 hours", "Leaking membrane", "Fetal distress", long(40), "fifth line", "sixth line"].join("\n"),
    );
    await discharge.getByLabel("Investigations & Lab Findings").fill(long(80));
    await discharge.getByLabel("Hospital Course & Clinical Treatment").fill(long(80));
    await discharge.getByLabel("Operation / Procedure Name").fill("Lower Segment Caesarean Section");
    await discharge.getByLabel("Operating Surgeon").fill("Dr. Sultana Parvin");
    await discharge.getByLabel("Assistant Surgeon 1").fill("Dr. Mitu");
    await discharge.getByLabel("Anaesthesia Type").fill("Spinal");
    await discharge.getByLabel("Operative Findings").fill(long(60));
    await discharge.getByLabel("Baby Sex").selectOption("MALE");
    await discharge.getByLabel("Birth Weight (Kg)").fill("3.1");
    await discharge.getByLabel("Baby Clinical Note").fill("Cried immediately after birth");
    for (let i = 0; i < 4; i++) await discharge.getByRole("button", { name: "Add Medicine" }).click();
    const names = discharge.getByLabel("Medicine", { exact: true });
    for (let i = 3; i < 7; i++) await names.nth(i).fill(`Tab. Long Named Medicine Number ${i + 1} (500mg) extended release`);
    await discharge.getByRole("button", { name: "Confirm Discharge & Generate 4-Part Certificate" }).click();

    const folder = page.getByRole("dialog", { name: "Discharge Certificate Folder" });
    await expect(folder.getByRole("region")).toHaveCount(4);
    await expect(folder.getByText("DRAFT")).toHaveCount(0);
    await expect(folder.getByText("Lower Segment Caesarean Section")).toBeVisible();
    await expect(folder.getByText("Dr. Sultana Parvin (Associate Professor) [BMDC: A-40302]")).toBeVisible();
    await expect(folder.getByText("Joydebpur")).toBeVisible();
    await expect(folder.getByText("Tab. Long Named Medicine Number 7 (500mg) extended release")).toBeVisible();

    await page.emulateMedia({ media: "print" });
    await expect(page.getByRole("heading", { name: "Inpatient Admission: Morjina Khatun" })).toBeHidden();
    await expect(folder.getByRole("tab")).toHaveCount(0);
    const boxes = await folder.locator(".dcf-page").evaluateAll((pages) =>
      pages.map((p) => {
        const body = p.querySelector(".dcf-body")!;
        const box = p.getBoundingClientRect();
        const ribbon = p.querySelector(".dcf-ribbon")!.getBoundingClientRect();
        return { height: box.height, ribbonBottom: ribbon.bottom - box.top, clipped: body.scrollHeight - body.clientHeight };
      }),
    );
    const mm279 = (279 * 96) / 25.4;
    boxes.forEach((b, i) => {
      expect(Math.abs(b.height - mm279), `page ${i + 1} height`).toBeLessThan(1);
      expect(b.ribbonBottom, `page ${i + 1} ribbon`).toBeLessThanOrEqual(b.height + 0.5);
      expect(b.clipped, `page ${i + 1} overflow`).toBeLessThanOrEqual(1);
    });
    expect(await printedPages(page, "discharge-folder.pdf")).toEqual({ pages: 4, a4: true });

    await page.emulateMedia({ media: "screen" });
    for (const tab of ["Page 1: Discharge Certificate", "Page 2: Summary & OT", "Page 3: Rx Treatment", "Page 4: উপদেশ ও সেবা সমূহ"]) {
      await folder.getByRole("tab", { name: tab }).click();
      await expect(folder.getByRole("region")).toHaveCount(1);
      await page.emulateMedia({ media: "print" });
      expect(await printedPages(page, "discharge-folder-tab.pdf")).toEqual({ pages: 1, a4: true });
      await page.emulateMedia({ media: "screen" });
    }
  });
});
