import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PatientRow } from "./types";

const api = {
  getPatients: vi.fn(),
  getPatient360: vi.fn(),
  searchPatients: vi.fn(),
  getIntakeDropdownOptions: vi.fn(),
  createUnifiedPatientIntake: vi.fn(),
  updatePatient: vi.fn(),
};
vi.mock("./api", () => api);
vi.mock("../../core/use-session", () => ({ useCurrentUserSession: () => ({ roles: ["receptionist"], permissions: [] }) }));
vi.mock("../../core/session", () => ({ sessionAllows: (_: unknown, key: string) => key !== "patients.edit" }));

const { default: PatientDirectoryPage } = await import("./PatientDirectoryPage");

const row = (id: string, full_name: string, patient_code: string, phone: string) =>
  ({ id, full_name, patient_code, phone, gender: "MALE", blood_group: "O+", address: null }) as unknown as PatientRow;
const rahim = row("p-1", "Md. Rahim Uddin", "P-2026-0002", "01712345678");
const fatema = row("p-2", "Fatema Begum", "P-2026-0001", "01811000001");
const older = row("p-9", "Abdul Karim", "P-2025-0042", "01511000003");

describe("PatientDirectoryPage", () => {
  beforeEach(() => {
    vi.clearAllMocks();
    api.getPatients.mockResolvedValue({ success: true, data: { patients: [rahim, fatema] } });
    api.getPatient360.mockImplementation(async (id: string) => ({
      success: true,
      data: {
        patient: { id },
        timeline: [{ id: `reg-${id}`, date: "2026-01-05T09:00:00Z", type: "PATIENT_REGISTERED", title: `Registered ${id}`, description: "", color: "green" }],
        prescriptions: [],
        restrictedSections: [],
        unavailableSections: [],
      },
    }));
    api.searchPatients.mockResolvedValue({ success: true, data: { patients: [older], totalCount: null, page: 1, pageSize: 20 } });
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(cleanup);

  it("selects the newest patient and shows its encounters", async () => {
    render(<PatientDirectoryPage />);
    expect(await screen.findByText("Registered p-1")).toBeTruthy();
    expect(screen.getByRole("option", { name: /Md\. Rahim Uddin/ }).getAttribute("aria-selected")).toBe("true");
    expect(screen.getByRole("tab", { name: "Encounters & History (1)" })).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Prescriptions (0)" })).toBeTruthy();
    // patients.create alone is enough to correct a record
    expect(screen.getAllByText("তথ্য সংশোধন (Edit Details)")).toHaveLength(2);
  });

  it("filters the loaded list at once and adds the registry's further hits", async () => {
    api.searchPatients.mockResolvedValueOnce({
      success: true,
      data: { patients: [older], totalCount: 1000, totalCountCapped: true, page: 1, pageSize: 20 },
    });
    render(<PatientDirectoryPage />);
    await screen.findByText("Registered p-1");
    fireEvent.change(screen.getByLabelText("Search patients"), { target: { value: "0181" } });
    const list = screen.getByRole("listbox", { name: "Patients" });
    expect(within(list).getAllByRole("option").map((o) => o.querySelector(".pt-row-name")?.textContent)).toEqual(["Fatema Begum"]);
    expect(await within(list).findByText("Abdul Karim")).toBeTruthy();
    expect(api.searchPatients).toHaveBeenCalledWith({ query: "0181", page: 1, pageSize: 20, countTotal: true });
    expect(screen.getByText("1,000+ matching patients in the registry")).toBeTruthy();

    fireEvent.click(within(list).getByText("Abdul Karim"));
    expect(await screen.findByText("Registered p-9")).toBeTruthy();
    expect(screen.queryByText("Registered p-1")).toBeNull();
  });

  it("shows the other modules' cards from the record, and no tab for a section the user may not see", async () => {
    api.getPatient360.mockResolvedValueOnce({
      success: true,
      data: {
        patient: { id: "p-1" },
        timeline: [],
        prescriptions: null,
        invoices: [{ id: "i1", invoice_number: "INV-1", status: "PARTIAL", created_at: "2026-09-01T04:00:00Z", grand_total: 1500, due_amount: 500 }],
        diagnosticOrders: [],
        restrictedSections: ["prescriptions"],
        unavailableSections: [],
      },
    });
    render(<PatientDirectoryPage />);
    fireEvent.click(await screen.findByRole("tab", { name: "Invoices (1)" }));
    expect(screen.getByText("INV-1")).toBeTruthy();
    expect(screen.getByText(/Due: ৳\s?500$/)).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Diagnostics (0)" }));
    expect(screen.getByText("No diagnostic test orders on file.")).toBeTruthy();
    expect(screen.queryByRole("tab", { name: /Prescriptions/ })).toBeNull();
  });

  it("shows the failure with a retry", async () => {
    api.getPatients.mockResolvedValueOnce({ success: false, error: "" });
    render(<PatientDirectoryPage />);
    expect(await screen.findByText("Unable to load patient directory from database.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Registered p-1")).toBeTruthy();
  });
});
