import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { IntakeOptions, PatientRow } from "./types";

const api = {
  getIntakeDropdownOptions: vi.fn(),
  createUnifiedPatientIntake: vi.fn(),
  searchPatients: vi.fn(),
  updatePatient: vi.fn(),
};
vi.mock("./api", () => api);

const { UnifiedPatientIntakeModal } = await import("./UnifiedPatientIntakeModal");

const options: IntakeOptions = {
  departments: [{ id: "dep-1", name: "Medicine" }],
  doctors: [{ id: "doc-1", full_name: "Dr. Ayesha", opd_fee: 500, specialization: "Medicine" }],
  beds: [],
  cabins: [],
  units: [],
  otRooms: [],
  referralAgents: [],
};
const rahim = {
  id: "p-1",
  patient_code: "P-2026-0001",
  registration_serial: "VH-260105-0001",
  full_name: "Md. Rahim Uddin",
  phone: "01712345678",
  gender: "MALE",
  dob: null,
  age: null,
  blood_group: "O+",
} as unknown as PatientRow;
const duplicate = {
  success: false,
  error: "Potential duplicate patient detected.",
  duplicateWarning: {
    hasDuplicate: true,
    confidence: "HIGH",
    reasons: ["Same phone (01712345678) with matching patient name (Md. Rahim Uddin)"],
    matchedPatients: [{ ...rahim, matchSignal: "HIGH: Same Phone + High Name Similarity" }],
  },
};

function open(onSuccess = vi.fn()) {
  render(<UnifiedPatientIntakeModal isOpen onClose={() => {}} onSuccess={onSuccess} />);
  return onSuccess;
}

function fillNewPatient() {
  fireEvent.change(screen.getByLabelText(/পূর্ণ নাম/), { target: { value: "MD RAHIM UDDIN" } });
  fireEvent.change(screen.getByLabelText(/Primary phone/), { target: { value: "+880 1712-345678" } });
}

describe("UnifiedPatientIntakeModal", () => {
  beforeEach(() => {
    vi.clearAllMocks();
    api.getIntakeDropdownOptions.mockResolvedValue({ success: true, data: options });
  });
  afterEach(cleanup);

  it("stops at the first problem without calling the service", async () => {
    open();
    await waitFor(() => expect(api.getIntakeDropdownOptions).toHaveBeenCalled());
    fireEvent.click(screen.getByRole("button", { name: "রোগী নিবন্ধন করুন (Register Patient)" }));
    expect(await screen.findByText("রোগীর পূর্ণ নাম আবশ্যক (কমপক্ষে ২ অক্ষর) / Patient full name is required.")).toBeTruthy();
    expect(api.createUnifiedPatientIntake).not.toHaveBeenCalled();
  });

  it("shows the duplicate panel, then registers with the audited override", async () => {
    api.createUnifiedPatientIntake
      .mockResolvedValueOnce(duplicate)
      .mockResolvedValueOnce({
        success: true,
        data: { patient: rahim, episodeId: "e-1", episodeNumber: "EP-260105-0001", opdVisitId: "v-1", opdVisitNumber: "OPD-260105-0001" },
      });
    const onSuccess = open();
    await waitFor(() => expect(api.getIntakeDropdownOptions).toHaveBeenCalled());
    fillNewPatient();
    fireEvent.click(screen.getByRole("button", { name: /OPD Consultation/ }));
    expect(screen.getByText("Fee 500 BDT")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "নিবন্ধন ও ভর্তি সম্পন্ন করুন (Register & Create Admissions)" }));

    expect(await screen.findByText("Potential Duplicate Patient")).toBeTruthy();
    expect(screen.getByText("Potential duplicate patient detected (HIGH). Please select the existing patient or explicitly continue.")).toBeTruthy();
    const first = api.createUnifiedPatientIntake.mock.calls[0]![0];
    expect(first).toMatchObject({
      requestId: expect.stringMatching(/^[0-9a-f-]{36}$/),
      bypassDuplicateWarning: false,
      patient: { fullName: "MD RAHIM UDDIN", phone: "+880 1712-345678" },
      services: { opd: { enabled: true, departmentId: "dep-1", doctorId: "doc-1", priority: "NORMAL" } },
    });

    fireEvent.click(screen.getByRole("button", { name: "Continue Anyway (Audited Override)" }));
    expect(await screen.findByText("নিবন্ধন ও ভর্তি সফল (Registration Complete)")).toBeTruthy();
    expect(api.createUnifiedPatientIntake.mock.calls[1]![0]).toMatchObject({ ...first, bypassDuplicateWarning: true });
    expect(onSuccess).toHaveBeenCalledWith(rahim, "e-1", "EP-260105-0001");
    expect(screen.getByTestId("intake-patient-code").textContent).toContain("P-2026-0001");
    expect(screen.getByText("OPD বহির্বিভাগ")).toBeTruthy();
    expect(screen.getByText("কোন ভর্তি ছাড় প্রযোজ্য হয়নি")).toBeTruthy();
  });

  it("switches to the existing patient and finds it by search", async () => {
    api.createUnifiedPatientIntake.mockResolvedValueOnce(duplicate);
    api.searchPatients.mockResolvedValue({ success: true, data: { patients: [rahim], totalCount: 1, page: 1, pageSize: 8 } });
    open();
    await waitFor(() => expect(api.getIntakeDropdownOptions).toHaveBeenCalled());
    fillNewPatient();
    fireEvent.click(screen.getByRole("button", { name: "👤 শুধু রোগী নিবন্ধন (Register Patient Only)" }));
    fireEvent.click(await screen.findByRole("button", { name: "Switch to Existing Patient" }));
    expect(screen.getByText("Search and select the matching patient.")).toBeTruthy();

    fireEvent.change(screen.getByPlaceholderText("Patient ID (P-YYYY-XXXX), name, phone, or NID..."), { target: { value: "rahim" } });
    fireEvent.click(await screen.findByRole("button", { name: /Md\. Rahim Uddin/ }));
    expect(api.searchPatients).toHaveBeenCalledWith({ query: "rahim", page: 1, pageSize: 8, countTotal: false });
    expect((screen.getByPlaceholderText("Patient ID (P-YYYY-XXXX), name, phone, or NID...") as HTMLInputElement).value).toBe(
      "P-2026-0001 • Md. Rahim Uddin",
    );
    expect(screen.getByRole("button", { name: "রোগী নিশ্চিত করুন (Confirm Patient)" })).toBeTruthy();
  });

  it("refuses IPD with no free bed until it is switched off, then registers without it", async () => {
    api.getIntakeDropdownOptions.mockResolvedValue({
      success: true,
      data: { ...options, beds: [{ id: "b-1", bed_number: "BED-101", status: "OCCUPIED", daily_rate: 1200 }] },
    });
    api.createUnifiedPatientIntake.mockResolvedValueOnce({
      success: true,
      data: { patient: rahim, episodeId: "e-1", episodeNumber: "EP-1", opdVisitId: null, ipdVisitId: null },
    });
    open();
    await waitFor(() => expect(api.getIntakeDropdownOptions).toHaveBeenCalled());
    fillNewPatient();
    fireEvent.click(screen.getByRole("button", { name: /IPD Admission/ }));
    fireEvent.click(screen.getByRole("button", { name: "নিবন্ধন ও ভর্তি সম্পন্ন করুন (Register & Create Admissions)" }));
    expect(
      await screen.findByText("আইপিডি ভর্তির জন্য বর্তমানে কোনো বেড বা কেবিন খালি নেই। আইপিডি বাদ দিয়ে শুধু রোগী নিবন্ধন করতে নিচের বোতাম চাপুন।"),
    ).toBeTruthy();
    expect(api.createUnifiedPatientIntake).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "আইপিডি ছাড়া এগিয়ে যান (Continue Without IPD)" }));
    fireEvent.click(screen.getByRole("button", { name: "রোগী নিবন্ধন করুন (Register Patient)" }));
    expect(await screen.findByText("সাধারণ রোগী নিবন্ধন (General Registration)")).toBeTruthy();
    expect(api.createUnifiedPatientIntake.mock.calls[0]![0].services.ipd.enabled).toBe(false);
  });

  it("shows the OT chip only for a booking the service made", async () => {
    api.getIntakeDropdownOptions.mockResolvedValue({
      success: true,
      data: { ...options, otRooms: [{ id: "r-1", room_number: "OT-1", room_name: "Main" }] },
    });
    api.createUnifiedPatientIntake.mockResolvedValueOnce({
      success: true,
      data: { patient: rahim, episodeId: "e-1", episodeNumber: "EP-1", opdVisitId: null, otBookingId: "b-1" },
    });
    open();
    await waitFor(() => expect(api.getIntakeDropdownOptions).toHaveBeenCalled());
    fillNewPatient();
    fireEvent.click(screen.getByRole("button", { name: /Operation Theatre/ }));
    expect(screen.getByText("Caesarean Secti • ৳6000")).toBeTruthy();
    expect(screen.getByText("6000 BDT")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "নিবন্ধন ও ভর্তি সম্পন্ন করুন (Register & Create Admissions)" }));
    expect(await screen.findByText("OT সার্জারি")).toBeTruthy();
    expect(api.createUnifiedPatientIntake.mock.calls[0]![0].services.ot).toMatchObject({
      enabled: true,
      roomId: "r-1",
      surgeonId: "doc-1",
      anesthesiaType: "GENERAL",
      estimatedCharge: 6000,
    });
  });
});
