import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { IntakeDossier, PatientRow } from "./types";

const api = { getPatientIntakeDossier: vi.fn(), updatePatient: vi.fn() };
vi.mock("./api", () => api);

const { PatientIntakeDossierModal } = await import("./PatientIntakeDossierModal");

const patient = { id: "p-1", patient_code: "P-2026-0001", full_name: "Rahima Begum", blood_group: "UNKNOWN" } as unknown as PatientRow;
const base: IntakeDossier = {
  patient,
  registrationDetails: { registeredAt: "2026-01-05T04:00:00Z", registrationSerial: "VH-260105-0001", patientCode: "P-2026-0001" },
  concession: null,
  latestOpdEncounter: null,
  latestVitals: null,
  recentDiagnoses: [],
};

function show(dossier: IntakeDossier) {
  api.getPatientIntakeDossier.mockResolvedValueOnce({ success: true, data: dossier });
  render(<PatientIntakeDossierModal isOpen onClose={() => {}} patientId="p-1" />);
}

describe("PatientIntakeDossierModal's admission sections", () => {
  afterEach(cleanup);

  it("shows the stay, the unit, the booking and the invoices in Dhaka time", async () => {
    show({
      ...base,
      latestIpdAdmission: {
        visit_number: "IPD-260105-0001",
        admission_date: "2026-01-04T18:15:00Z",
        status: "ACTIVE",
        provisional_diagnosis: "Acute appendicitis",
        admission_discount_percent: 10,
        admission_discount_reason: "Poor fund",
        referral_agent: { full_name: "Dr. Kamal Partner", agent_code: "REF-00001" },
        bed_assignment: { bed_number: "BED-101", ward_name: "Male Ward", cabin_number: null, daily_charge: 1200 },
      },
      latestCriticalCare: { unit_name: "High Dependency Unit", unit_type: "ICU", bed_number: "HDU-01", ventilator_required: true },
      latestOtBooking: { procedure_name: "Appendectomy", scheduled_start: "2026-01-05T03:00:00Z", room_name: "Main", room_number: "OT-1" },
      recentInvoices: [{ id: "i-1", invoice_number: "INV-0001", total_amount: 900, due_amount: 500, payment_status: "PARTIAL" }],
    });
    expect(await screen.findByText("৩. ইনপেশেন্ট ভর্তি ও সিট বরাদ্দ (IPD Bed & Cabin Allocation)")).toBeTruthy();
    expect(screen.getByText("IPD-260105-0001 · 05 Jan 2026, 12:15 AM")).toBeTruthy();
    expect(screen.getByText("BED-101 — Male Ward")).toBeTruthy();
    expect(screen.getByText("কেবিন নেওয়া হয়নি")).toBeTruthy();
    expect(screen.getByText("10% — Poor fund")).toBeTruthy();
    expect(screen.getAllByText("Dr. Kamal Partner (REF-00001)")).toHaveLength(2);
    expect(screen.getByText("High Dependency Unit (ICU)")).toBeTruthy();
    expect(screen.getByText("হ্যাঁ (Yes)")).toBeTruthy();
    expect(screen.getByText("05 Jan 2026, 09:00 AM")).toBeTruthy();
    expect(screen.getByText("Main (OT-1)")).toBeTruthy();
    expect(screen.getByText("INV-0001")).toBeTruthy();
    expect(screen.getByText("PARTIAL")).toBeTruthy();
  });

  it("says what is missing and what the reader may not see", async () => {
    show({ ...base, latestIpdAdmission: null, latestCriticalCare: null, latestOtBooking: null, restrictedSections: ["recentInvoices"] });
    expect(await screen.findByText("৬. সংযুক্ত বিল ও ইনভয়েস (Linked Invoices)")).toBeTruthy();
    expect(screen.getAllByText("সংরক্ষিত নেই").length).toBeGreaterThanOrEqual(3);
    expect(screen.getByText("আপনার এই অংশ দেখার অনুমতি নেই। (You do not have permission to view this section.)")).toBeTruthy();
    expect(screen.getByText("সরাসরি রোগী (No Referral)")).toBeTruthy();
  });
});
