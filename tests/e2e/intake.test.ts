import { createAccount, newOrganization, sql } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";
import { printedPages } from "./support/pdf";

test.describe("unified intake", () => {
  test("the front desk registers, admits to a bed and books the theatre in one submission; the ward discharges and prints the folder", async ({
    page,
  }) => {
    // An organisation of this file's own: its lists hold exactly the rows made here.
    const org = newOrganization("Intake admission tests");
    const desk = createAccount("receptionist", { organization: org });
    const ward = createAccount("hospital_administrator", { organization: org });
    sql("INSERT INTO departments (organization_id, name) VALUES (:'org', 'General Surgery')", { org });
    sql(
      "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, designation, opd_fee) " +
        "VALUES (:'org', 'Dr. Farhana Kabir', 'General Surgery', 'A-77101', 'Consultant', 800)",
      { org },
    );
    const wardId = sql(
      "INSERT INTO wards (organization_id, name, ward_type, floor_number) VALUES (:'org', 'Surgical Ward', 'GENERAL', '2nd Floor') RETURNING id",
      { org },
    );
    sql("INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate) VALUES (:'org', :'ward', 'SW-01', 1500)", { org, ward: wardId });
    sql("INSERT INTO ot_rooms (organization_id, room_number, room_name) VALUES (:'org', 'OT-1', 'Main Surgical Suite')", { org });

    await page.goto("/login?redirectTo=%2Fapp%2Fpatients");
    await signIn(page, desk.email, desk.password);
    await page.waitForURL("**/app/patients");
    await page.getByRole("button", { name: "Register New Patient" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel(/পূর্ণ নাম/).fill("Shirin Akter");
    await dialog.getByLabel(/Primary phone/).fill("01812345670");
    await dialog.getByRole("button", { name: /OPD Consultation/ }).click();
    await dialog.getByRole("button", { name: /IPD Admission/ }).click();
    await expect(dialog.getByRole("button", { name: /IPD Admission/ })).toContainText("SW-01");
    await dialog.getByLabel(/Provisional diagnosis/).fill("Acute cholecystitis");
    await dialog.getByRole("button", { name: /Operation Theatre/ }).click();
    await dialog.getByLabel(/Procedure/).fill("Laparoscopic Cholecystectomy");
    // Fee 800 + bed 1500 + theatre 6000.
    await expect(dialog.getByText("8300 BDT")).toBeVisible();
    await dialog.getByRole("button", { name: "নিবন্ধন ও ভর্তি সম্পন্ন করুন (Register & Create Admissions)" }).click();

    const done = page.getByRole("dialog", { name: "নিবন্ধন ও ভর্তি সফল (Registration Complete)" });
    await expect(done).toBeVisible();
    for (const chip of ["OPD বহির্বিভাগ", "IPD অন্তর্বিভাগ", "OT সার্জারি"]) await expect(done.getByText(chip)).toBeVisible();
    await done.getByRole("button", { name: /View Intake Dossier/ }).click();

    const dossier = page.getByRole("dialog", { name: /Patient Registration & Intake File/ });
    await expect(dossier.getByText("SW-01 — Surgical Ward")).toBeVisible();
    await expect(dossier.getByText("Acute cholecystitis").first()).toBeVisible();
    await expect(dossier.getByText("Laparoscopic Cholecystectomy")).toBeVisible();
    await expect(dossier.getByText("Main Surgical Suite (OT-1)")).toBeVisible();

    expect(sql("SELECT status FROM beds WHERE organization_id = :'org'", { org })).toBe("OCCUPIED");
    expect(
      sql(
        "SELECT v.visit_type FROM ot_bookings b JOIN patient_visits v ON v.id = b.visit_id WHERE b.organization_id = :'org'",
        { org },
      ),
    ).toBe("IPD");
    const [patientId, patientCode] = sql("SELECT id || ' ' || patient_code FROM patients WHERE organization_id = :'org'", { org }).split(" ");

    // The ward's side: the whole record on one page, then the discharge.
    await page.keyboard.press("Escape");
    await expect(dossier).toBeHidden();
    await done.getByRole("button", { name: "সম্পন্ন ও বন্ধ করুন (Done & Close)" }).click();
    await page.getByRole("button", { name: "সাইন আউট / Sign out" }).click();
    await page.waitForURL((url) => url.pathname === "/login");
    await page.goto(`/login?redirectTo=${encodeURIComponent(`/app/patients/${patientId}`)}`);
    await signIn(page, ward.email, ward.password);
    await expect(page.getByRole("heading", { name: "Shirin Akter" })).toBeVisible();
    await expect(page.getByText(`${patientCode} Active Patient`)).toBeVisible();
    await page.getByRole("tab", { name: "Inpatient Stays (1)" }).click();
    const stay = page.getByRole("tabpanel");
    await expect(stay).toContainText("ACTIVE");
    await expect(stay).toContainText("Surgical Ward #SW-01");
    await expect(stay).toContainText("Acute cholecystitis");
    await page.getByRole("button", { name: "Episode Billing & Discharge" }).click();
    const billing = page.getByRole("dialog", { name: /Patient Episode Billing, Service Ledger & Discharge/ });
    await expect(billing.getByRole("cell", { name: /Bed SW-01 \(Surgical Ward\)/ })).toBeVisible();
    await expect(billing.getByRole("cell", { name: /OPD Consultation: Dr\. Farhana Kabir/ })).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(billing).toBeHidden();

    await page.goto("/app/ipd");
    await page.getByRole("button", { name: /Shirin Akter/ }).click();
    await expect(page.getByRole("heading", { name: "Inpatient Admission: Shirin Akter" })).toBeVisible();
    await page.getByRole("button", { name: "Discharge", exact: true }).click();
    const discharge = page.getByRole("dialog", { name: "Prepare Inpatient Discharge & 4-Part Certificate Folder" });
    await expect(discharge.getByLabel(/^Final Verified Diagnosis/)).toHaveValue("Acute cholecystitis");
    await discharge.getByLabel(/^Attending Consultant Doctor/).selectOption({ label: "Dr. Farhana Kabir (Consultant) — BMDC: A-77101" });
    await discharge.getByRole("button", { name: "Confirm Discharge & Generate 4-Part Certificate" }).click();
    await expect(page.getByText("Patient discharged successfully. Discharge certificate generated.")).toBeVisible();

    const folder = page.getByRole("dialog", { name: "Discharge Certificate Folder" });
    await expect(folder.getByRole("region")).toHaveCount(4);
    await expect(folder.getByText("DRAFT")).toHaveCount(0);
    await expect(folder.getByText("Dr. Farhana Kabir (Consultant) [BMDC: A-77101]")).toBeVisible();
    await expect(folder.getByText("Shirin Akter").first()).toBeVisible();
    await page.emulateMedia({ media: "print" });
    await expect(page.getByRole("heading", { name: "Inpatient Admission: Shirin Akter" })).toBeHidden();
    expect(await printedPages(page, "intake-discharge-folder.pdf")).toEqual({ pages: 4, a4: true });
    await page.emulateMedia({ media: "screen" });
    expect(sql("SELECT status FROM beds WHERE organization_id = :'org'", { org })).toBe("VACANT");
  });
});
