import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Doctor, Patient, QueueEntry } from "./types";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, calls, callsOf, handlers, ok } = await import("../../core/testing/scripted-actions");
const { default: OpdConsolePage } = await import("./OpdConsolePage");
const { default: PrescriptionsPage } = await import("./PrescriptionsPage");
const { default: AppointmentsPage } = await import("./AppointmentsPage");
const { invalidateCurrentUserSession } = await import("../../core/session");

const doctor: Doctor = {
  id: "doc-1",
  full_name: "Dr. Nusrat Jahan",
  specialization: "Medicine",
  bmdc_reg_number: "A-12345",
  degrees: "MBBS",
  designation: "Consultant",
  phone: null,
  opd_fee: 800,
  room_number: "204",
  department_id: null,
  department_name: "General Medicine",
};
const patient = (id: string, name: string): Patient => ({ id, patient_code: `P-${id}`, full_name: name, phone: "01712345678", gender: "MALE" });
const entry = (id: string, token: number, status: QueueEntry["queue_status"], patientId: string): QueueEntry => ({
  id,
  appointment_id: `a-${id}`,
  doctor_id: "doc-1",
  room_number: "204",
  token_number: token,
  queue_status: status,
  visit_id: null,
  patient_id: patientId,
  patient_name: `Patient ${token}`,
  patient_code: `P-${patientId}`,
  patient_phone: "01712345678",
  doctor_name: doctor.full_name,
  patient: { id: patientId, patient_code: `P-${patientId}`, full_name: `Patient ${token}`, phone: "01712345678" },
  doctor: { id: "doc-1", full_name: doctor.full_name, room_number: "204" },
});

beforeEach(() => {
  calls.length = 0;
  invalidateCurrentUserSession();
  answerWith({
    getCurrentUserSessionAction: () =>
      ok({ userId: "u", email: "e", organizationId: "o", roles: ["doctor"], permissions: [], profile: {}, mfaFactorsCount: 0 }),
  });
  window.history.replaceState(null, "", "/");
});
afterEach(cleanup);

describe("OPD consultation console", () => {
  let queue: QueueEntry[];
  beforeEach(() => {
    queue = [entry("q1", 1, "CALLED", "p1"), entry("q2", 2, "WAITING", "p2")];
    handlers.getLiveWaitingQueueAction = () => ok({ queue });
    handlers.updateQueueStatusAction = (a) => {
      queue = queue
        .map((q) => (q.id === a.queueId ? { ...q, queue_status: a.status as QueueEntry["queue_status"] } : q))
        .filter((q) => q.queue_status !== "COMPLETED");
      return ok({ updated: true });
    };
  });

  const card = (token: number) => screen.getByRole("button", { name: new RegExp(`^#${token} `) });

  it("highlights the first entry after a load without seating anyone", async () => {
    render(<OpdConsolePage />);
    await waitFor(() => expect(card(1).getAttribute("aria-current")).toBe("true"));
    expect(screen.getByText("Today's Live Queue (2)")).toBeTruthy();
    expect(callsOf("updateQueueStatusAction")).toEqual([]);
    expect(screen.getByRole("link", { name: "View Patient 360 →" }).getAttribute("href")).toBe("/app/patients/preview?id=p1");
    expect(screen.getByRole("link", { name: "Prescribe Rx →" }).getAttribute("href")).toBe("/app/prescriptions?patientId=p1");
  });

  it("seats the chosen patient once, and choosing the seated one again changes nothing", async () => {
    render(<OpdConsolePage />);
    await waitFor(() => card(2));
    fireEvent.click(card(2));
    expect(await screen.findByText("Token #2 called into chamber.")).toBeTruthy();
    expect(callsOf("updateQueueStatusAction")).toEqual([{ queueId: "q2", status: "IN_ROOM" }]);
    expect(callsOf("getLiveWaitingQueueAction")).toHaveLength(2);
    await waitFor(() => expect(card(2).getAttribute("aria-current")).toBe("true"));
    fireEvent.click(card(2));
    expect(callsOf("updateQueueStatusAction")).toHaveLength(1);
  });

  it("opens one visit for two saves and sends the readings converted", async () => {
    let visits = 0;
    handlers.registerOpdEncounterAction = () => ok({ visit: { id: `v${++visits}` } });
    handlers.recordVitalsAction = () => ok({ vitals: {} });
    handlers.createClinicalNoteAction = () => ok({ note: {} });
    render(<OpdConsolePage />);
    const save = await screen.findByRole("button", { name: "Save Vitals to EMR" });
    fireEvent.click(save);
    expect(await screen.findByText("Vital signs captured and committed to patient medical history!")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Body Temp"), { target: { value: "98.6" } });
    fireEvent.change(screen.getByLabelText("Blood Pressure"), { target: { value: "120" } });
    await waitFor(() => expect((save as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(save);
    await waitFor(() => expect(callsOf("recordVitalsAction")).toHaveLength(2));

    expect(callsOf("registerOpdEncounterAction")).toEqual([
      { patientId: "p1", doctorId: "doc-1", chiefComplaint: "Patient presented for routine outpatient clinical evaluation." },
    ]);
    expect(callsOf("recordVitalsAction")).toEqual([
      { visitId: "v1", systolicBp: 120, diastolicBp: 80, pulseRate: 76, temperatureC: 36.9, spo2Pct: 98, weightKg: 70 },
      { visitId: "v1", systolicBp: 120, pulseRate: 76, temperatureC: 37, spo2Pct: 98, weightKg: 70 },
    ]);
    expect(callsOf("createClinicalNoteAction")[0]).toMatchObject({ patientId: "p1", visitId: "v1", noteType: "PROGRESS" });
    // The form keeps what was typed after saving.
    expect((screen.getByLabelText("Body Temp") as HTMLInputElement).value).toBe("98.6");
  });

  it("reuses a visit opened before a failed vitals save", async () => {
    handlers.registerOpdEncounterAction = () => ok({ visit: { id: "v1" } });
    handlers.recordVitalsAction = () => ({ success: false, error: "Temperature out of valid range (30-45 °C)." });
    render(<OpdConsolePage />);
    const save = await screen.findByRole("button", { name: "Save Vitals to EMR" });
    fireEvent.click(save);
    expect(await screen.findByText("Temperature out of valid range (30-45 °C).")).toBeTruthy();
    await waitFor(() => expect((save as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(save);
    await waitFor(() => expect(callsOf("recordVitalsAction")).toHaveLength(2));
    expect(callsOf("registerOpdEncounterAction")).toHaveLength(1);
    expect(callsOf("createClinicalNoteAction")).toEqual([]);
  });

  it("completes the consultation and keeps the finished patient on the right until another is chosen", async () => {
    render(<OpdConsolePage />);
    const complete = await screen.findByRole("button", { name: "Complete Consultation" });
    fireEvent.click(complete);
    expect(await screen.findByText("Consultation marked complete for Token #1.")).toBeTruthy();
    await waitFor(() => expect(screen.getByText("Today's Live Queue (1)")).toBeTruthy());
    expect(screen.getByText("Patient 1 (P-p1)")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Complete Consultation" }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("prescription pad", () => {
  const stored = (id: string, name: string, createdAt: string) => ({
    id,
    prescription_number: `RX-260105-000${id}`,
    patient_id: "p1",
    doctor_id: "doc-1",
    visit_id: null,
    chief_complaints: null,
    clinical_findings: null,
    diagnosis: "Acute Bronchitis",
    investigation_advice: null,
    general_advice: null,
    followup_date: null,
    created_at: createdAt,
    items: [{ id: `i${id}`, medicine_name: "Tab Napa 500mg", generic_name: null, dosage_pattern: "1+0+1", duration: "7 days", meal_instruction: "After meal", special_notes: null, display_order: 1 }],
    patient: { id: "p1", patient_code: "P-1", full_name: name, gender: "MALE", phone: "017" },
    doctor: { id: "doc-1", full_name: doctor.full_name, degrees: "MBBS", designation: "Consultant", specialization: "Medicine", bmdc_reg_number: "A-1", room_number: "204" },
  });

  beforeEach(() => {
    handlers.getDoctorsAction = () => ok({ doctors: [doctor] });
    handlers.searchPatientsAction = () => ok({ patients: [patient("p1", "Rahim Uddin")] });
    handlers.getPrescriptionsAction = () => ok({ prescriptions: [] });
  });

  it("presets a patient outside the newest ones by id and opens the form at once", async () => {
    handlers.getPatientByIdAction = (a) => ok({ patient: patient(String(a.patientId), "Old Patient") });
    window.history.replaceState(null, "", "/app/prescriptions?patientId=p-old");
    render(<PrescriptionsPage />);
    const dialog = await screen.findByRole("dialog", { name: "Create Electronic Prescription (E-Rx)" });
    expect((within(dialog).getByLabelText("Patient *") as HTMLSelectElement).value).toBe("p-old");
    expect((within(dialog).getByLabelText("Consulting Doctor *") as HTMLSelectElement).value).toBe("doc-1");
    expect(callsOf("getPatientByIdAction")).toEqual([{ patientId: "p-old" }]);
  });

  it("retries a failed save under the same request id, and a new prescription gets a new one", async () => {
    let attempt = 0;
    handlers.createPrescriptionAction = (a) =>
      ++attempt === 1 ? { success: false, error: "Network error" } : ok({ prescription: { ...stored(`${attempt}`, "Rahim Uddin", "2026-01-05T04:00:00Z"), id: String(a.requestId) } });
    render(<PrescriptionsPage />);
    expect(await screen.findByText("No prescriptions issued yet")).toBeTruthy();
    const write = async () => {
      fireEvent.click(screen.getByRole("button", { name: "New Prescription" }));
      const dialog = await screen.findByRole("dialog");
      fireEvent.change(within(dialog).getByLabelText("Primary Clinical Diagnosis *"), { target: { value: "Acute Bronchitis" } });
      fireEvent.change(within(dialog).getByLabelText("Medicine 1 name"), { target: { value: "Tab Napa 500mg" } });
      return dialog;
    };
    const dialog = await write();
    fireEvent.click(within(dialog).getByRole("button", { name: "Save & Generate Prescription" }));
    expect(await screen.findByText("Network error")).toBeTruthy();
    await waitFor(() => expect(within(dialog).getByRole("button", { name: "Save & Generate Prescription" })).toBeTruthy());
    fireEvent.click(within(dialog).getByRole("button", { name: "Save & Generate Prescription" }));
    expect(await screen.findByText("Prescription generated successfully.")).toBeTruthy();
    expect(screen.getByRole("article", { name: "Prescription pad" })).toBeTruthy();

    await write();
    fireEvent.click(screen.getByRole("button", { name: "Save & Generate Prescription" }));
    await waitFor(() => expect(callsOf("createPrescriptionAction")).toHaveLength(3));
    const ids = callsOf("createPrescriptionAction").map((a) => a.requestId);
    expect(ids[0]).toBe(ids[1]);
    expect(ids[2]).not.toBe(ids[1]);
    // Two on file now: the recent bar appears, newest first.
    await waitFor(() => expect(screen.getByRole("group", { name: "Recent Prescriptions" })).toBeTruthy());
  });

  it("refuses an empty form without calling the service", async () => {
    render(<PrescriptionsPage />);
    await screen.findByText("No prescriptions issued yet");
    fireEvent.click(screen.getByRole("button", { name: "New Prescription" }));
    fireEvent.click(await screen.findByRole("button", { name: "Save & Generate Prescription" }));
    expect(await screen.findByText("Please fill in doctor, patient, and clinical diagnosis.")).toBeTruthy();
    expect(callsOf("createPrescriptionAction")).toEqual([]);
  });
});

describe("reception token desk", () => {
  let queue: QueueEntry[];
  beforeEach(() => {
    queue = [entry("q1", 1, "WAITING", "p1"), entry("q2", 2, "WAITING", "p2")];
    handlers.getDoctorsAction = () => ok({ doctors: [doctor] });
    handlers.searchPatientsAction = () => ok({ patients: [patient("p1", "Rahim Uddin")] });
    handlers.getLiveWaitingQueueAction = () => ok({ queue });
    handlers.updateQueueStatusAction = () => ok({ updated: true });
  });

  it("moves rows in place and drops finished ones", async () => {
    render(<AppointmentsPage />);
    fireEvent.click(await screen.findByRole("button", { name: "Call token #1" }));
    expect(await screen.findByText("Queue status updated to CALLED.")).toBeTruthy();
    expect(within(screen.getByRole("table")).getByText("CALLED")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Done token #2" }));
    await waitFor(() => expect(screen.queryByText("#2")).toBeNull());
    expect(callsOf("updateQueueStatusAction")).toEqual([
      { queueId: "q1", status: "CALLED" },
      { queueId: "q2", status: "COMPLETED" },
    ]);
  });

  it("issues a token and says no SMS was sent, quoting the message the patient would get", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    handlers.bookAppointmentAction = () =>
      ok({ tokenNumber: 3, appointment: { id: "a3", doctor: { full_name: doctor.full_name, room_number: "204" } } });
    render(<AppointmentsPage />);
    fireEvent.click(await screen.findByRole("button", { name: "Issue Walk-In Token" }));
    const dialog = await screen.findByRole("dialog", { name: "Issue Walk-In OPD Token" });
    await waitFor(() => expect((within(dialog).getByLabelText("Select Registered Patient *") as HTMLSelectElement).value).toBe("p1"));
    fireEvent.click(within(dialog).getByRole("button", { name: "Issue Token" }));
    expect(await screen.findByText("Token #3 generated successfully for Dr. Nusrat Jahan!")).toBeTruthy();
    const banner =
      'Token #3 issued. No SMS was sent; the message for 01712345678 would read: "Velmora Hospital: Token #3 assigned for Dr. Nusrat Jahan (204). Please wait in OPD lobby."';
    expect(screen.getByText(banner)).toBeTruthy();
    expect(callsOf("bookAppointmentAction")).toEqual([
      { doctorId: "doc-1", patientId: "p1", source: "WALKIN", requestId: expect.stringMatching(/^[0-9a-f-]{36}$/) },
    ]);
    act(() => void vi.advanceTimersByTime(6000));
    expect(screen.queryByText(banner)).toBeNull();
    vi.useRealTimers();
  });

  it("finds a patient beyond the newest ones in the whole registry and books that one", async () => {
    handlers.searchPatientsAction = (a) =>
      ok({ patients: a.query ? [{ ...patient("p-old", "Abdul Karim"), phone: "01511000003" }] : [patient("p1", "Rahim Uddin")] });
    handlers.bookAppointmentAction = () => ok({ tokenNumber: 4, appointment: { id: "a4", doctor: { full_name: doctor.full_name, room_number: "204" } } });
    render(<AppointmentsPage />);
    fireEvent.click(await screen.findByRole("button", { name: "Issue Walk-In Token" }));
    const dialog = await screen.findByRole("dialog", { name: "Issue Walk-In OPD Token" });
    const picker = within(dialog).getByLabelText("Select Registered Patient *") as HTMLSelectElement;
    await waitFor(() => expect(picker.value).toBe("p1"));
    fireEvent.change(within(dialog).getByLabelText("Find Patient (name, patient ID, phone or NID)"), { target: { value: "karim" } });
    await waitFor(() => expect(picker.value).toBe("p-old"));
    expect(callsOf("searchPatientsAction").at(-1)).toEqual({ query: "karim", page: 1, pageSize: 20, countTotal: false });
    fireEvent.click(within(dialog).getByRole("button", { name: "Issue Token" }));
    expect(await screen.findByText(/the message for 01511000003 would read/)).toBeTruthy();
    expect(callsOf("bookAppointmentAction")).toEqual([
      { doctorId: "doc-1", patientId: "p-old", source: "WALKIN", requestId: expect.stringMatching(/^[0-9a-f-]{36}$/) },
    ]);
  });

  it("retries a failed issue under the same request id, and the next token gets a new one", async () => {
    let attempt = 0;
    handlers.bookAppointmentAction = () =>
      ++attempt === 1
        ? { success: false, error: "Network error" }
        : ok({ tokenNumber: attempt, appointment: { id: `a${attempt}`, doctor: { full_name: doctor.full_name, room_number: "204" } } });
    render(<AppointmentsPage />);
    const issue = async () => {
      fireEvent.click(await screen.findByRole("button", { name: "Issue Walk-In Token" }));
      const dialog = await screen.findByRole("dialog", { name: "Issue Walk-In OPD Token" });
      await waitFor(() => expect((within(dialog).getByLabelText("Select Registered Patient *") as HTMLSelectElement).value).toBe("p1"));
      fireEvent.click(within(dialog).getByRole("button", { name: "Issue Token" }));
      return dialog;
    };
    const dialog = await issue();
    expect(await screen.findByText("Network error")).toBeTruthy();
    await waitFor(() => expect(within(dialog).getByRole("button", { name: "Issue Token" })).toBeTruthy());
    fireEvent.click(within(dialog).getByRole("button", { name: "Issue Token" }));
    expect(await screen.findByText("Token #2 generated successfully for Dr. Nusrat Jahan!")).toBeTruthy();
    await issue();
    await waitFor(() => expect(callsOf("bookAppointmentAction")).toHaveLength(3));
    const ids = callsOf("bookAppointmentAction").map((a) => a.requestId);
    expect(ids[0]).toBe(ids[1]);
    expect(ids[2]).not.toBe(ids[1]);
  });

  it("sends nothing without both a doctor and a patient", async () => {
    handlers.searchPatientsAction = () => ok({ patients: [] });
    render(<AppointmentsPage />);
    fireEvent.click(await screen.findByRole("button", { name: "Issue Walk-In Token" }));
    fireEvent.click(await screen.findByRole("button", { name: "Issue Token" }));
    expect(await screen.findByText("Please select both a doctor and a registered patient.")).toBeTruthy();
    expect(callsOf("bookAppointmentAction")).toEqual([]);
  });
});
