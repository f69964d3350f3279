import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const api = {
  getPatients: vi.fn(),
  getPatient360: vi.fn(),
  getPatientIntakeDossier: vi.fn(),
  searchPatients: vi.fn(),
  getIntakeDropdownOptions: vi.fn(),
  createUnifiedPatientIntake: vi.fn(),
  updatePatient: vi.fn(),
};
vi.mock("./api", () => api);
vi.mock("../../core/use-session", () => ({ useCurrentUserSession: () => ({ roles: ["doctor"], permissions: [] }) }));
vi.mock("../../core/session", () => ({ sessionAllows: () => false }));

const { default: Patient360Page } = await import("./Patient360Page");

const patient = { id: "p-1", patient_code: "P-2026-0001", full_name: "Md. Rahim Uddin", gender: "MALE", phone: "01712345678", blood_group: "O+", is_temporary: false };
const record = {
  patient,
  allergies: [{ allergen: "Penicillin", severity: "SEVERE" }],
  alerts: [],
  visits: [{ id: "v-1", visit_number: "OPD-260105-0001", visit_type: "OPD", status: "ACTIVE", chief_complaint: "Fever", admitted_at: "2026-01-05T04:00:00Z" }],
  vitals: [{ id: "s-1", recorded_at: "2026-01-05T04:10:00Z", systolic_bp: 120, diastolic_bp: 80, pulse_rate: 76 }],
  diagnoses: [],
  notes: [],
  timeline: [{ id: "reg-p-1", date: "2026-01-05T03:00:00Z", type: "PATIENT_REGISTERED", title: "Patient Registered into System", description: "Patient ID P-2026-0001", color: "green" }],
  appointments: [{ id: "a-1", appointment_date: "2026-01-05", token_number: 7, status: "WAITING", source: "WALKIN", queue_status: "WAITING", room_number: "204", doctor_name: "Dr. Nusrat Jahan", specialization: "Medicine" }],
  prescriptions: [
    { id: "rx-1", prescription_number: "RX-260105-0001", diagnosis: "Acute Bronchitis", created_at: "2026-01-05T04:20:00Z", items: [{ id: "i-1", medicine_name: "Tab Napa 500mg", dosage_pattern: "1+1+1", duration: "5 days" }], doctor: { full_name: "Dr. Nusrat Jahan", specialization: "Medicine" } },
  ],
  restrictedSections: [],
  unavailableSections: [],
};

const at = (address: string) => window.history.replaceState(null, "", address);

describe("Patient360Page", () => {
  beforeEach(() => {
    vi.clearAllMocks();
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    cleanup();
    at("/");
  });

  it("shows the patient with the registry's tabs and every module's card", async () => {
    at("/app/patients/preview?id=p-1");
    api.getPatient360.mockResolvedValue({ success: true, data: record });
    render(<Patient360Page />);
    expect(await screen.findByRole("heading", { name: "Md. Rahim Uddin" })).toBeTruthy();
    expect(api.getPatient360).toHaveBeenCalledWith("p-1");
    expect(screen.getByText("Active Patient")).toBeTruthy();
    expect(screen.getByText(/Penicillin \(SEVERE\)/)).toBeTruthy();
    const tabs = screen.getAllByRole("tab").map((t) => t.textContent);
    expect(tabs).toEqual([
      "Patient Demographics",
      "Lifelong Clinical Timeline",
      "Visits & Encounters (1)",
      "Vital Signs (1)",
      "Diagnoses (0)",
      "Clinical Notes (0)",
      "Appointments & Tokens (1)",
      "Prescriptions (1)",
    ]);
    fireEvent.click(screen.getByRole("tab", { name: "Prescriptions (1)" }));
    expect(screen.getAllByText("Diagnosis: Acute Bronchitis").length).toBeGreaterThan(0);
    // Editing and admitting need their keys; the intake file does not.
    expect(screen.queryByRole("button", { name: "তথ্য সংশোধন (Edit)" })).toBeNull();
    expect(screen.getByRole("button", { name: "ইনটেক ফাইল (Intake File)" })).toBeTruthy();
  });

  it("reads the patient from an address such as /app/patients/<id>", async () => {
    at("/app/patients/p-1");
    api.getPatient360.mockResolvedValue({ success: true, data: record });
    render(<Patient360Page />);
    await screen.findByRole("heading", { name: "Md. Rahim Uddin" });
    expect(api.getPatient360).toHaveBeenCalledWith("p-1");
  });

  it.each([
    ["a refusal", "/app/patients/preview?id=p-1", () => api.getPatient360.mockResolvedValue({ success: false, error: "Patient record not found." }), "Patient record not found."],
    [
      "no patient at all",
      "/app/patients/preview",
      () => api.getPatients.mockResolvedValue({ success: true, data: { patients: [] } }),
      "No registered patient found in this hospital organization. Please register a patient from the directory first.",
    ],
    ["a failed connection", "/app/patients/preview?id=p-1", () => api.getPatient360.mockRejectedValue(new Error("")), "Error connecting to clinical database."],
  ])("says why with %s, with the way back", async (_name, address, arrange, message) => {
    at(address);
    arrange();
    render(<Patient360Page />);
    expect(await screen.findByText("Patient Record Unavailable")).toBeTruthy();
    expect(screen.getByText(message)).toBeTruthy();
    expect(screen.getByRole("link", { name: "Back to Patient Registry" }).getAttribute("href")).toBe("/app/patients");
  });

  it("shows the newest patient when the address names none", async () => {
    at("/app/patients/preview");
    api.getPatients.mockResolvedValue({ success: true, data: { patients: [patient] } });
    api.getPatient360.mockResolvedValue({ success: true, data: record });
    render(<Patient360Page />);
    await screen.findByRole("heading", { name: "Md. Rahim Uddin" });
    expect(api.getPatients).toHaveBeenCalledWith({ limit: 1 });
  });
});
