import { createHash } from "node:crypto";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createAccount, sql } from "./support/accounts";
import { awayFromDhakaMidnight, serviceDhakaDate } from "./support/dhaka";
import { expect, test } from "./support/fixtures";
import { runInfo } from "./support/run-info";

// Public pages serve the hospital's own organisation only, so this file's rows live there under
// names no other file uses.
const HOSPITAL = "a0000000-0000-0000-0000-000000000001";
const WEEK = ["SATURDAY", "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY"];

function ensureHospital(): void {
  sql("INSERT INTO organizations (id, name) VALUES (:'org', 'Velmora Hospital and Diagnostic Center') ON CONFLICT DO NOTHING", { org: HOSPITAL });
}

// The run shares one database: tokens and visits other tests left open would crowd the boards.
function clearHall(): void {
  sql("UPDATE waiting_queue SET queue_status = 'COMPLETED', finished_at = now() WHERE queue_status IN ('WAITING', 'CALLED', 'IN_ROOM')");
  sql("UPDATE patient_visits SET status = 'DISCHARGED', discharged_at = now() WHERE visit_type = 'EMERGENCY' AND status = 'ACTIVE'");
}

// A doctor whose chamber sits every day, all day, so any date of the test books.
function addDoctorWithChamber(name: string, room: string): string {
  ensureHospital();
  const id = sql(
    "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, degrees, designation, room_number, opd_fee) " +
      "VALUES (:'org', :'name', 'Cardiology', 'A-61234', 'MBBS, MD (Cardiology)', 'Consultant', :'room', 1200) RETURNING id",
    { org: HOSPITAL, name, room },
  );
  sql(
    "INSERT INTO doctor_schedules (organization_id, doctor_id, day_of_week, start_time, end_time, room_number) " +
      "SELECT :'org', :'doctor', day, '00:00', '23:59', :'room' FROM unnest(string_to_array(:'days', ',')) AS day",
    { org: HOSPITAL, doctor: id, room, days: WEEK.join(",") },
  );
  return id;
}

async function publicAction(name: string, args: object): Promise<{ success: boolean; error?: string; data?: { tokenNumber: number } }> {
  const res = await fetch(`${runInfo().serviceURL}/api/v1/public/${name}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ p_org_id: HOSPITAL, ...args }),
  });
  return (await res.json()) as { success: boolean; error?: string; data?: { tokenNumber: number } };
}

async function deskSetsStatus(queueId: string, status: string): Promise<void> {
  const desk = createAccount("receptionist");
  const { serviceURL } = runInfo();
  const signedIn = await fetch(`${serviceURL}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: desk.email, password: desk.password }),
  });
  const token = ((await signedIn.json()) as { access_token: string }).access_token;
  const res = await fetch(`${serviceURL}/api/v1/actions/updateQueueStatusAction`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify({ queueId, status }),
  });
  const body = (await res.json()) as { success: boolean; error?: string };
  expect(body.success, body.error).toBe(true);
}

test.describe("public website and lobby boards", () => {
  test("a visitor books an online serial, gets the token slip and follows the token", async ({ page }) => {
    await awayFromDhakaMidnight();
    const doctorId = addDoctorWithChamber("Dr. Mahbubul Alam", "204");
    const today = serviceDhakaDate();

    await page.goto(`/appointment?doctor=${doctorId}`);
    await expect(page.getByRole("heading", { name: "Book Doctor Appointment" })).toBeVisible();
    await expect(page.getByRole("radio", { name: "Select Dr. Mahbubul Alam, General Medicine" })).toHaveAttribute("aria-checked", "true");
    await page.getByRole("button", { name: "Continue to Date & Time" }).click();

    await expect(page.getByText("Consulting Doctor: Dr. Mahbubul Alam")).toBeVisible();
    const dateInput = page.getByLabel("Select Consultation Date");
    await expect(dateInput).toHaveValue(serviceDhakaDate(1));
    await dateInput.fill(today);
    const slot = page.getByRole("radio", { name: /: 00:00 - 23:59 \(Room: 204\)$/ });
    await expect(slot).toBeChecked();
    await page.getByRole("button", { name: "Continue to Patient Info" }).click();

    await page.getByLabel("Patient Full Name").fill("Rokeya Sultana");
    await page.getByLabel("Contact Mobile Number (BD)").fill("+880 1812-555666");
    await page.getByLabel("Patient Age (Years)").fill("41");
    await page.getByLabel("Gender").selectOption("FEMALE");
    await page.getByLabel("Father / Husband / Guardian Name (Optional)").fill("Abdul Hamid");
    await page.getByRole("button", { name: "Confirm Appointment & Generate Token" }).click();

    await expect(page.getByText("Appointment Confirmed Successfully!")).toBeVisible();
    await expect(page.getByTestId("slip-token")).toHaveText("#1");
    await expect(page.getByText("OPD CONSULTATION TOKEN SLIP")).toBeVisible();
    await expect(page.getByText("TKN-1")).toBeVisible();
    const slip = page.getByRole("region", { name: "Token slip" });
    await expect(slip.getByText(/^P-\d{4}-\d{4,}$/)).toBeVisible();
    await expect(slip.getByText("Abdul Hamid")).toBeVisible();
    await expect(slip.getByText(/Chamber: 204 • Slot: .*00:00 - 23:59/)).toBeVisible();
    expect(sql("SELECT notes || '|' || source FROM appointments WHERE doctor_id = :'d'", { d: doctorId })).toBe("Guardian: Abdul Hamid|ONLINE");

    await page.getByRole("link", { name: "Track Live Queue Status →" }).click();
    await page.waitForURL("**/check-token");
    await expect(page.getByText("Dr. Mahbubul Alam").first()).toBeVisible();
    await page.getByLabel("Enter your token number").fill("#1");
    await page.getByRole("button", { name: "Check Status" }).click();
    await expect(page.getByText("Token: 1")).toBeVisible();
    await expect(page.getByText("Waiting in Queue").first()).toBeVisible();
    await expect(page.getByText("0 patient(s) waiting ahead in this chamber.")).toBeVisible();
    await expect(page.getByText("Please wait in the patient lobby and monitor the display screen for your token call.")).toBeVisible();
    // Nothing on the public board names the patient.
    await expect(page.getByText("Rokeya Sultana")).toHaveCount(0);
  });

  test("a token called at the desk shows as NOW CALLING on the lobby board within one poll", async ({ page }) => {
    await awayFromDhakaMidnight();
    clearHall();
    const doctorId = addDoctorWithChamber("Dr. Nusrat Jahan", "305");
    const today = serviceDhakaDate();
    const scheduleId = sql("SELECT id FROM doctor_schedules WHERE doctor_id = :'d' AND day_of_week = :'day'", {
      d: doctorId,
      day: WEEK[(new Date(`${today}T12:00:00+06:00`).getUTCDay() + 1) % 7] ?? "",
    });
    const booked = await publicAction("bookOnlineAppointmentAction", {
      doctorId,
      scheduleId,
      appointmentDate: today,
      patientName: "Salma Khatun",
      patientPhone: "01912444555",
    });
    expect(booked.success, booked.error).toBe(true);

    await page.goto("/displays/queue");
    await expect(page.getByText("বর্তমান কলিং টোকেন")).toBeVisible();
    await expect(page.getByText("অপেক্ষমান টোকেন তালিকা")).toBeVisible();
    await expect(page.getByText("1 জন অপেক্ষমান")).toBeVisible();
    await expect(page.getByTestId("now-calling-token")).toHaveText("--");

    const queueId = sql("SELECT id FROM waiting_queue WHERE doctor_id = :'d'", { d: doctorId });
    await deskSetsStatus(queueId, "CALLED");
    await expect(page.getByTestId("now-calling-token")).toHaveText("#1", { timeout: 4_000 + 2_000 });
    const nowCalling = page.getByRole("region", { name: "বর্তমান কলিং টোকেন" });
    await expect(nowCalling.getByText("305", { exact: true })).toBeVisible();
    await expect(nowCalling.getByText("Dr. Nusrat Jahan")).toBeVisible();

    await page.getByRole("button", { name: "EN", exact: true }).click();
    await expect(page.getByText("NOW CALLING")).toBeVisible();
    await expect(page.getByText("No more patients waiting in queue")).toBeVisible();
    await expect(page.getByText("Salma Khatun")).toHaveCount(0);
  });

  test("the triage board lanes open emergency visits by priority, whatever their case", async ({ page }) => {
    ensureHospital();
    clearHall();
    const patient = sql(
      "INSERT INTO patients (organization_id, patient_code, full_name) VALUES (:'org', 'P-E2E-ER1', 'Emergency Patient') RETURNING id",
      { org: HOSPITAL },
    );
    sql(
      "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, triage_priority, chief_complaint, admitted_at) VALUES " +
        "(:'org', :'p', 'ER-E2E-0003', 'EMERGENCY', 'red', 'Severe chest pain', now() - interval '91 seconds'), " +
        "(:'org', :'p', 'ER-E2E-0004', 'EMERGENCY', NULL, 'Fall from height', now()), " +
        "(:'org', :'p', 'OPD-E2E-0001', 'OPD', 'RED', 'Not an emergency', now())",
      { org: HOSPITAL, p: patient },
    );
    await page.goto("/displays/triage");
    await expect(page.getByText("২৪/৭ জরুরি ও ক্যাজুয়ালটি ট্রায়াজ বোর্ড")).toBeVisible();
    await expect(page.getByTestId("lane-count-RED")).toHaveText("1");
    await expect(page.getByTestId("lane-count-YELLOW")).toHaveText("1");
    await expect(page.getByTestId("lane-count-GREEN")).toHaveText("0");
    const red = page.getByRole("region", { name: "RED LANE : RESUSCITATION" });
    await expect(red.getByText("ER-E2E-0003")).toBeVisible();
    await expect(red.getByText("Bay 3")).toBeVisible();
    await expect(red.getByText("2m ago")).toBeVisible();
    await expect(page.getByText("Emergency Patient")).toHaveCount(0);
    await expect(page.getByText("কোনো গ্রীন ট্রায়াজ রোগী নেই")).toBeVisible();
  });

  test("every public page opens in the frame without errors, and the contact form sends", async ({ page }) => {
    addDoctorWithChamber("Dr. Farhana Rahman", "101");
    const pages: [string, string][] = [
      ["/", "Patient-first care. Trusted doctors. Modern diagnostics."],
      ["/about", "Compassionate Care, Clinical Excellence"],
      ["/services", "Comprehensive Hospital & Laboratory Services"],
      ["/doctors?dept=cardiology", "Specialist Consultants & Doctors"],
      ["/check-token", "Chamber Token Status & Display"],
      ["/privacy", "Privacy Policy & Data Security"],
      ["/terms", "Terms of Service"],
      ["/consent", "Patient Data Consent Portal & Privacy Choices"],
      ["/downloads/desktop", "VHMS Desktop — Version 1.1.89"],
    ];
    for (const [path, heading] of pages) {
      await page.goto(path);
      await expect(page.getByRole("heading", { level: 1, name: heading })).toBeVisible();
      await expect(page.getByRole("link", { name: "Staff Login" })).toBeVisible();
    }

    await page.goto("/");
    await expect(page.getByRole("heading", { name: "Meet Our Senior Doctors" })).toBeVisible();
    await expect(page.getByRole("link", { name: "Book Serial / Token" }).first()).toBeVisible();
    await page.goto("/doctors?q=Farhana");
    const card = page.getByRole("article").filter({ hasText: "Dr. Farhana Rahman" });
    await expect(card.getByText("SAT, SUN, MON, TUE, WED, THU, FRI (12:00 AM - 11:59 PM)")).toBeVisible();
    await expect(card.getByRole("link", { name: "Book appointment serial with Dr. Farhana Rahman" })).toBeVisible();

    await page.goto("/contact");
    await page.getByLabel("Your Full Name").fill("Shirin Akter");
    await page.getByLabel("Contact Phone Number (BD)").fill("01711222333");
    await page.getByLabel("Subject").fill("Lab Report Inquiry");
    await page.getByLabel("Your Message / Inquiry").fill("When will my lipid profile report be ready?");
    await page.getByRole("button", { name: "Submit Inquiry" }).click();
    await expect(page.getByText("Message Received Successfully")).toBeVisible();
    expect(sql("SELECT name || '|' || phone || '|' || subject FROM public_contact_inquiries WHERE phone = '01711222333'")).toBe(
      "Shirin Akter|01711222333|Lab Report Inquiry",
    );
  });

  test("the site's metadata files and the download page tell only what exists", async ({ page, request }) => {
    const files: [string, string, RegExp][] = [
      ["/robots.txt", "text/plain", /Disallow: \/app\/[\s\S]*Sitemap: https?:\/\/\S+\/sitemap\.xml/],
      ["/sitemap.xml", "xml", /<loc>https?:\/\/[^<]+\/doctors<\/loc>/],
      ["/llms.txt", "text/plain", /\[Doctors\]\(https?:\/\/\S+\/doctors\)/],
      ["/api/health.json", "application/json", /"type": "static_deployment_metadata"/],
      ["/logo.png", "image/png", /PNG/],
      ["/icons/icon-192.svg", "image/svg+xml", /<svg/],
      ["/icons/icon-512.svg", "image/svg+xml", /<svg/],
      ["/docs/presentation", "text/html", /<div id="root"/],
    ];
    for (const [path, type, content] of files) {
      const res = await request.get(path);
      expect(res.status(), path).toBe(200);
      expect(res.headers()["content-type"], path).toContain(type);
      expect((await res.body()).toString("latin1"), path).toMatch(content);
    }

    // Nothing published yet: the page says how to install instead of offering files.
    await page.goto("/downloads/desktop");
    await expect(page.getByRole("heading", { name: "How to install" })).toBeVisible();
    await expect(page.getByRole("link", { name: "Download" })).toHaveCount(0);

    const folder = join(runInfo().stateDir, "downloads", "desktop");
    const file = join(folder, "velmora-hospital-desktop_1.1.89_amd64.deb");
    const bytes = Buffer.from("!<arch>\ndebian-binary   2.0\n");
    mkdirSync(folder, { recursive: true });
    writeFileSync(file, bytes);
    try {
      await page.reload();
      const listed = page.getByRole("listitem").filter({ hasText: "velmora-hospital-desktop_1.1.89_amd64.deb" });
      await expect(listed.getByText("Debian package · linux-x86_64 · 1.1.89")).toBeVisible();
      await expect(listed.getByText(`${bytes.length} bytes`)).toBeVisible();
      await expect(listed.getByText(`SHA-256: ${createHash("sha256").update(bytes).digest("hex").toUpperCase()}`)).toBeVisible();
      const href = await listed.getByRole("link", { name: "Download" }).getAttribute("href");
      const downloaded = await request.get(href!);
      expect(Buffer.from(await downloaded.body()).equals(bytes)).toBe(true);
    } finally {
      rmSync(file, { force: true });
    }
  });
});
