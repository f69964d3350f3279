import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { createAccount, newOrganization, sql, type Account } from "./support/accounts";
import { expect, signIn, test } from "./support/fixtures";
import { RESULTS } from "./support/paths";
import { runInfo } from "./support/run-info";

// This file's own organisation: its doctors, patients and queues are the only ones its pages list.
let ORG = "";
test.beforeAll(() => {
  ORG = newOrganization("Outpatient desk tests");
});
const staff = (role: string) => createAccount(role, { organization: ORG });

// Rows the desk works with; the doctor has no department, so the pickers read "General Medicine".
function addDoctor(name: string, room: string): string {
  return sql(
    "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, degrees, designation, room_number, opd_fee) " +
      "VALUES (:'org', :'name', 'Medicine', 'A-55012', 'MBBS, FCPS (Medicine)', 'Consultant', :'room', 700) RETURNING id",
    { org: ORG, name, room },
  );
}

function addPatient(name: string, code: string, phone: string): string {
  return sql(
    "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) " +
      "VALUES (:'org', :'code', :'name', 'FEMALE', :'phone', :'phone') RETURNING id",
    { org: ORG, code, name, phone },
  );
}

async function openAs(page: Page, account: Account, path: string): Promise<void> {
  await page.goto(`/login?redirectTo=${encodeURIComponent(path)}`);
  await signIn(page, account.email, account.password);
  await page.waitForURL(`**${path}`);
}

// The desk's side through the service itself, for tests that start at the doctor's chamber.
async function deskBooksAndCalls(patientId: string, doctorId: string): Promise<string> {
  const desk = staff("receptionist");
  const { serviceURL } = runInfo();
  const signedIn = await fetch(`${serviceURL}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: desk.email, password: desk.password }),
  });
  const token = ((await signedIn.json()) as { access_token: string }).access_token;
  const act = async (name: string, args: object) => {
    const res = await fetch(`${serviceURL}/api/v1/actions/${name}`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
      body: JSON.stringify(args),
    });
    const body = (await res.json()) as { success: boolean; error?: string };
    expect(body.success, body.error).toBe(true);
  };
  await act("bookAppointmentAction", { patientId, doctorId, source: "WALKIN" });
  const queueId = sql(
    "SELECT w.id FROM waiting_queue w JOIN appointments a ON a.id = w.appointment_id WHERE a.patient_id = :'p'",
    { p: patientId },
  );
  await act("updateQueueStatusAction", { queueId, status: "CALLED" });
  return queueId;
}

test.describe("outpatient desk and chamber", () => {
  test("the desk issues a walk-in token for a registered patient and calls it", async ({ page }) => {
    const desk = staff("receptionist");
    addDoctor("Dr. Tanvir Ahmed", "305");
    const patientId = addPatient("Karim Hossain", "P-E2E-0101", "01711000101");
    // Newer registrations push him out of the newest fifty: the desk finds him in the whole registry.
    sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, created_at) " +
        "SELECT :'org', 'P-E2E-DESK-' || n, 'Later Patient ' || n, now() + n * interval '1 second' FROM generate_series(1, 55) n",
      { org: ORG },
    );

    await openAs(page, desk, "/app/appointments");
    await expect(page.getByRole("heading", { name: "Appointments & Walk-In Token Allocator" })).toBeVisible();
    await page.getByRole("button", { name: "Issue Walk-In Token" }).click();
    const dialog = page.getByRole("dialog", { name: "Issue Walk-In OPD Token" });
    await dialog.getByLabel("Select Consulting Doctor *").selectOption({ label: "Dr. Tanvir Ahmed (General Medicine) - 305" });
    const picker = dialog.getByLabel("Select Registered Patient *");
    await expect(picker.locator("option", { hasText: "Karim Hossain" })).toHaveCount(0);
    await dialog.getByLabel("Find Patient (name, patient ID, phone or NID)").fill("P-E2E-0101");
    await expect(picker).toHaveValue(patientId);
    await expect(picker.locator("option:checked")).toHaveText("P-E2E-0101 - Karim Hossain (01711000101)");
    await dialog.getByLabel("Chief Complaint / Notes (Optional)").fill("Fever for 3 days");
    await dialog.getByRole("button", { name: "Issue Token" }).click();

    await expect(page.getByText("Token #1 generated successfully for Dr. Tanvir Ahmed!")).toBeVisible();
    await expect(
      page.getByText(
        'Token #1 issued. No SMS was sent; the message for 01711000101 would read: "Velmora Hospital: Token #1 assigned for Dr. Tanvir Ahmed (305). Please wait in OPD lobby."',
      ),
    ).toBeVisible();
    await expect(dialog).toBeHidden();

    const row = page.getByRole("row", { name: /Karim Hossain/ });
    await expect(row.getByText("WAITING")).toBeVisible();
    await row.getByRole("button", { name: "Call token #1" }).click();
    await expect(page.getByText("Queue status updated to CALLED.")).toBeVisible();
    await expect(row.getByText("CALLED")).toBeVisible();

    // What the table shows is what the service holds: a fresh page reads it back.
    await page.reload();
    await expect(page.getByRole("row", { name: /Karim Hossain/ }).getByText("CALLED")).toBeVisible();
    const stored = sql(
      "SELECT w.queue_status || ':' || a.notes || ':' || (SELECT count(*) FROM token_calls t WHERE t.waiting_queue_id = w.id) " +
        "FROM waiting_queue w JOIN appointments a ON a.id = w.appointment_id WHERE a.patient_id = :'p'",
      { p: patientId },
    );
    expect(stored).toBe("CALLED:Fever for 3 days:1");
  });

  test("a doctor seats the called patient, records vitals twice on one visit, prescribes, prints and completes", async ({ page }) => {
    const doctor = staff("doctor");
    const doctorId = addDoctor("Dr. Shamima Nasrin", "410");
    const patientId = addPatient("Shirin Akter", "P-E2E-0201", "01711000201");
    // Newer registrations push her out of the pickers' newest fifty: the pad must still find her.
    sql(
      "INSERT INTO patients (organization_id, patient_code, full_name, created_at) " +
        "SELECT :'org', 'P-E2E-NEW-' || n, 'Newer Patient ' || n, now() + n * interval '1 second' FROM generate_series(1, 55) n",
      { org: ORG },
    );
    const queueId = await deskBooksAndCalls(patientId, doctorId);
    const status = () => sql("SELECT queue_status FROM waiting_queue WHERE id = :'q'", { q: queueId });

    await openAs(page, doctor, "/app/opd");
    await expect(page.getByRole("heading", { name: "Outpatient (OPD) Consultation Console" })).toBeVisible();
    const card = page.getByRole("button", { name: /Shirin Akter/ });
    await expect(card).toBeVisible();
    // Opening the console seats nobody.
    expect(status()).toBe("CALLED");

    await card.click();
    await expect(page.getByText("Token #1 called into chamber.")).toBeVisible();
    await expect(card).toHaveAttribute("aria-current", "true");
    expect(status()).toBe("IN_ROOM");
    await expect(page.getByText("Shirin Akter (P-E2E-0201)")).toBeVisible();

    await page.getByLabel("Body Temp").fill("98.6");
    const save = page.getByRole("button", { name: "Save Vitals to EMR" });
    await save.click();
    await expect(page.getByText("Vital signs captured and committed to patient medical history!")).toBeVisible();
    await expect(page.getByText("Vitals and clinical examination notes saved.")).toBeVisible();
    await page.getByLabel("Pulse Rate").fill("88");
    await page.getByLabel("Blood Pressure").fill("130");
    await expect(save).toBeEnabled();
    await save.click();
    await expect.poll(() => sql("SELECT count(*) FROM vital_signs WHERE patient_id = :'p'", { p: patientId })).toBe("2");
    expect(sql("SELECT count(*) FROM patient_visits WHERE patient_id = :'p'", { p: patientId })).toBe("1");
    expect(
      sql(
        "SELECT string_agg(coalesce(systolic_bp::text, '-') || '/' || coalesce(diastolic_bp::text, '-') || ' ' || temperature_c || ' ' || pulse_rate, ', ' ORDER BY recorded_at) " +
          "FROM vital_signs WHERE patient_id = :'p'",
        { p: patientId },
      ),
    ).toBe("120/80 37.0 76, 130/- 37.0 88");
    expect(sql("SELECT count(*) FROM clinical_notes WHERE patient_id = :'p' AND note_type = 'PROGRESS'", { p: patientId })).toBe("2");

    await expect(page.getByRole("link", { name: "View Patient 360 →" })).toHaveAttribute("href", `/app/patients/preview?id=${patientId}`);
    await page.getByRole("link", { name: "Prescribe Rx →" }).click();
    await page.waitForURL(`**/app/prescriptions?patientId=${patientId}`);
    const form = page.getByRole("dialog", { name: "Create Electronic Prescription (E-Rx)" });
    await expect(form).toBeVisible();
    await expect(form.getByLabel("Patient *")).toHaveValue(patientId);
    await form.getByLabel("Consulting Doctor *").selectOption({ label: "Dr. Shamima Nasrin (Medicine)" });
    await form.getByLabel("Primary Clinical Diagnosis *").fill("Acute Bronchitis");
    await form.getByLabel("Chief Complaints").fill("Cough with fever for 4 days\nরাতে কাশি বাড়ে");
    await form.getByLabel("Clinical Examination Findings").fill("Bilateral rhonchi present");
    await form.getByLabel("Medicine 1 name").fill("Tab Napa 500mg");
    await form.getByRole("button", { name: "Add Medicine" }).click();
    await form.getByLabel("Medicine 2 name").fill("Cap Amoxil 500mg (Amoxicillin) — a long brand and strength line that must wrap on paper");
    await form.getByLabel("Medicine 2 dosage pattern").fill("1+1+1");
    await form.getByLabel("Dietary / General Advice").fill("Drink plenty of fluids, complete bed rest");
    await form.getByRole("button", { name: "Save & Generate Prescription" }).click();
    await expect(page.getByText("Prescription generated successfully.")).toBeVisible();
    await expect(form).toBeHidden();

    const pad = page.getByRole("article", { name: "Prescription pad" });
    const number = sql("SELECT prescription_number FROM prescriptions WHERE patient_id = :'p'", { p: patientId });
    expect(number).toMatch(/^RX-\d{6}-\d{4}$/);
    await expect(pad.getByText("MEDICAL PRESCRIPTION")).toBeVisible();
    await expect(pad.getByText(`Doc #: ${number}`)).toBeVisible();
    await expect(pad.getByText("1. Tab Napa 500mg")).toBeVisible();
    await expect(pad.getByText(/^2\. Cap Amoxil 500mg/)).toBeVisible();
    await expect(pad.getByText("রাতে কাশি বাড়ে", { exact: false })).toBeVisible();
    expect(sql("SELECT count(*) FROM prescription_items i JOIN prescriptions p ON p.id = i.prescription_id WHERE p.patient_id = :'p'", { p: patientId })).toBe("2");

    // The printed page: A4 width, only the pad, nothing cut off at the right edge.
    await page.setViewportSize({ width: 794, height: 1123 });
    await page.emulateMedia({ media: "print" });
    await expect(page.locator(".vh-sidebar")).toBeHidden();
    await expect(page.getByRole("button", { name: "Print Rx Pad" })).toBeHidden();
    const overflow = await pad.evaluate((root) => {
      const right = root.getBoundingClientRect().right;
      const clipped = [root, ...root.querySelectorAll("*")].filter(
        (el) => el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflowX !== "visible",
      );
      return { right, width: document.documentElement.clientWidth, clipped: clipped.length, scroll: document.documentElement.scrollWidth };
    });
    expect(overflow.clipped).toBe(0);
    expect(overflow.right).toBeLessThanOrEqual(overflow.width);
    expect(overflow.scroll).toBeLessThanOrEqual(overflow.width);
    const screenshot = join(RESULTS, "prescription-pad-print.png");
    await page.screenshot({ path: screenshot, fullPage: true });
    expect(statSync(screenshot).size).toBeGreaterThan(10_000);
    const pdf = join(RESULTS, "prescription-pad.pdf");
    await page.pdf({ path: pdf, format: "A4", printBackground: true });
    expect(readFileSync(pdf, "latin1").match(/\/Type\s*\/Page[^s]/g)).toHaveLength(1);
    await page.emulateMedia({ media: "screen" });

    // Back in the chamber: choosing the seated patient again changes nothing; completing ends the token.
    await page.goto("/app/opd");
    await page.getByRole("button", { name: /Shirin Akter/ }).click();
    await expect(page.getByText("Shirin Akter (P-E2E-0201)")).toBeVisible();
    await page.getByRole("button", { name: "Complete Consultation" }).click();
    await expect(page.getByText("Consultation marked complete for Token #1.")).toBeVisible();
    await expect(page.getByRole("button", { name: /Shirin Akter/ })).toBeHidden();
    expect(status()).toBe("COMPLETED");
    expect(sql("SELECT status FROM appointments WHERE patient_id = :'p'", { p: patientId })).toBe("COMPLETED");
    expect(sql("SELECT count(*) FROM token_calls WHERE waiting_queue_id = :'q'", { q: queueId })).toBe("1");
    // Completing the consultation closed the day's visit.
    expect(sql("SELECT status FROM patient_visits WHERE patient_id = :'p'", { p: patientId })).toBe("DISCHARGED");

    // The doctor sees what the hospital has just been doing.
    await page.getByRole("button", { name: /Recent System Activity/ }).click();
    const activity = page.getByRole("dialog", { name: "Recent System Activity" });
    await expect(activity.getByText("Audit trail record logged in system ledger.").first()).toBeVisible();
    await expect(activity.getByText(/on (visit|prescription|vital_signs|clinical_note)/).first()).toBeVisible();
    await page.keyboard.press("Escape");

    // The directory leads to the full record, which holds what the console and the pad wrote.
    await page.goto("/app/patients");
    await page.getByLabel("Search patients").fill("Shirin Akter");
    await page.getByRole("option", { name: /Shirin Akter/ }).click();
    await page.getByRole("link", { name: "Full Patient 360 File" }).click();
    await page.waitForURL(`**/app/patients/preview?id=${patientId}`);
    await expect(page.getByRole("heading", { name: "Shirin Akter" })).toBeVisible();
    await page.getByRole("tab", { name: "Visits & Encounters (1)" }).click();
    await expect(page.getByRole("tabpanel").getByText(/OPD · DISCHARGED/)).toBeVisible();
    await page.getByRole("tab", { name: "Vital Signs (2)" }).click();
    await expect(page.getByRole("tabpanel").getByRole("cell", { name: "130/—" })).toBeVisible();
    await page.getByRole("tab", { name: "Prescriptions (1)" }).click();
    await expect(page.getByRole("tabpanel").getByText("Diagnosis: Acute Bronchitis")).toBeVisible();
    await page.getByRole("tab", { name: "Lifelong Clinical Timeline" }).click();
    await expect(page.getByRole("tabpanel").getByText(`Prescription Issued (${number})`)).toBeVisible();
    // The same record answers at the address a static deployment uses.
    await page.goto(`/app/patients/${patientId}`);
    await expect(page.getByRole("heading", { name: "Shirin Akter" })).toBeVisible();
  });

  test("an administrator adds a doctor and publishes a chamber session", async ({ page }) => {
    const admin = staff("hospital_administrator");
    await openAs(page, admin, "/app/doctors");
    await expect(page.getByRole("heading", { name: "Doctors & OPD Chamber Schedules" })).toBeVisible();
    await page.getByRole("button", { name: "Add Doctor" }).click();
    const add = page.getByRole("dialog", { name: "Add Specialist Doctor" });
    await add.getByLabel("Full Name").fill("Dr. Farhana Kabir");
    await add.getByLabel("Specialization").fill("Cardiology");
    await add.getByLabel("BMDC Reg No.").fill("A-90210");
    await add.getByLabel("OPD Fee (BDT)").fill("1000");
    // All five are required, the room as well: nothing is sent without it.
    await add.getByRole("button", { name: "Save Doctor" }).click();
    await expect(add).toBeVisible();
    await add.getByLabel("Room / Chamber").fill("512");
    await add.getByRole("button", { name: "Save Doctor" }).click();
    await expect(page.getByText("Doctor profile created successfully!")).toBeVisible();

    await page.getByPlaceholder(/^Search doctor/).fill("a-90210");
    const card = page.getByRole("article", { name: "Dr. Farhana Kabir" });
    await expect(card.getByText("Chamber: 512")).toBeVisible();
    await expect(card.getByText(/1,000/)).toBeVisible();
    await card.getByRole("button", { name: "View Visiting Hours" }).click();
    const hours = page.getByRole("dialog", { name: "Visiting Hours & Slots" });
    await expect(hours.getByText("No recurring visiting hours set for this doctor.")).toBeVisible();
    await hours.getByRole("button", { name: "Add / Publish Schedule" }).click();
    const publish = page.getByRole("dialog", { name: "Publish Schedule" });
    await publish.getByLabel("Day of Week").selectOption({ label: "Tuesday" });
    await publish.getByLabel("Max Patients / Tokens Limit").fill("0");
    await publish.getByRole("button", { name: "Publish Schedule" }).click();
    await expect(page.getByText("Schedule published successfully!")).toBeVisible();
    await expect(hours.getByText("TUESDAY")).toBeVisible();
    await expect(hours.getByText("09:00 - 13:00 (10 mins/consultation)")).toBeVisible();
    await expect(hours.getByText("30 Patients")).toBeVisible();
    expect(sql("SELECT s.room_number || ':' || s.max_tokens FROM doctor_schedules s JOIN doctors d ON d.id = s.doctor_id WHERE d.bmdc_reg_number = 'A-90210'")).toBe(
      "512:30",
    );
  });
});
