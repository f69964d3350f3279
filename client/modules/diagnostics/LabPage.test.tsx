import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DiagnosticOrder, OrderStatus } from "./types";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, calls, callsOf, handlers, ok } = await import("../../core/testing/scripted-actions");
const { default: LabPage } = await import("./LabPage");
const { invalidateCurrentUserSession } = await import("../../core/session");

const patient = (id: string, name: string) => ({ id, patient_code: `P-${id}`, full_name: name, phone: "01711000000", gender: "FEMALE" });
const order = (id: string, number: string, status: OrderStatus, barcode = ""): DiagnosticOrder => ({
  id,
  order_number: number,
  patient_id: "p1",
  visit_id: null,
  referred_by_doctor_id: null,
  status,
  clinical_notes: null,
  verified_by_profile_id: null,
  verified_at: null,
  pathologist_remarks: null,
  created_at: "2026-09-01T04:00:00Z",
  updated_at: "2026-09-01T04:00:00Z",
  barcode,
  total_amount: 550,
  patient: { id: "p1", patient_code: "P-p1", full_name: "Rahima Khatun", gender: "FEMALE", phone: null, date_of_birth: null, age: 30 },
  tests: [
    { id: `${id}-i1`, test_id: "t1", test_name: "CBC With ESR", test_code: "HEMA_CBC_ESR", price: 400, specimen_type: "Blood", status: "PENDING", parameters: [], descriptive_findings: null, sample: null },
    { id: `${id}-i2`, test_id: "t2", test_name: "Urine R/M/E", test_code: "CP_URINE_RME", price: 150, specimen_type: "Urine", status: "PENDING", parameters: [], descriptive_findings: null, sample: null },
  ],
});

let orders: DiagnosticOrder[];
beforeEach(() => {
  calls.length = 0;
  invalidateCurrentUserSession();
  orders = [order("o2", "LAB-202609-00002", "ORDERED"), order("o1", "LAB-202609-00001", "VERIFIED", "SMP-260901-1000")];
  answerWith({
    getCurrentUserSessionAction: () =>
      ok({ userId: "u", email: "e", organizationId: "o", roles: ["hospital_administrator"], permissions: [], profile: {}, mfaFactorsCount: 0 }),
    getDiagnosticOrdersAction: (a) => ok({ orders: a.query ? [order("o-old", "LAB-202401-00007", "DELIVERED", "TUBE-OLD")] : orders }),
    getDiagnosticTestsCatalogAction: () =>
      ok({
        tests: [
          { id: "t1", test_name: "CBC With ESR", test_code: "HEMA_CBC_ESR", price: 400, specimen_type: "Blood" },
          { id: "t2", test_name: "Urine R/M/E", test_code: "CP_URINE_RME", price: 150, specimen_type: "Urine" },
        ],
      }),
    getDoctorsAction: () => ok({ doctors: [{ id: "d1", full_name: "Dr. Kamal Uddin", specialization: "Medicine" }] }),
    searchPatientsAction: () => ok({ patients: [patient("p1", "Rahima Khatun")], totalCount: null, page: 1, pageSize: 50 }),
  });
  window.history.replaceState(null, "", "/app/lab");
});
afterEach(cleanup);

const card = (number: string) => screen.getByRole("button", { name: new RegExp(number) });

describe("laboratory page", () => {
  it("loads orders, tests, doctors and patients together and shows the newest order", async () => {
    render(<LabPage />);
    expect(await screen.findByRole("heading", { name: /Order #LAB-202609-00002/ })).toBeTruthy();
    expect(calls.slice(0, 5).map((c) => c.name).sort()).toEqual(
      ["getCurrentUserSessionAction", "getDiagnosticOrdersAction", "getDiagnosticTestsCatalogAction", "getDoctorsAction", "searchPatientsAction"].sort(),
    );
    expect(callsOf("searchPatientsAction")[0]).toMatchObject({ page: 1, pageSize: 50 });
    const newest = card("LAB-202609-00002");
    expect(within(newest).getByText("Sample Pending")).toBeTruthy();
    expect(within(newest).getByText("CBC With ESR, Urine R/M/E")).toBeTruthy();
    expect(within(newest).getByText("৳550.00")).toBeTruthy();
    expect(within(newest).getByText("Rahima Khatun (P-p1)")).toBeTruthy();
    expect(within(card("LAB-202609-00001")).getByText("SMP-260901-1000")).toBeTruthy();
  });

  it("collects a sample and shows its barcode in place, verifies the report, then hands a verified report over", async () => {
    handlers.collectSampleAction = () => ok({ barcode: "SMP-260901-1001", status: "SAMPLE_COLLECTED" });
    handlers.verifyDiagnosticReportAction = () => ok({ verified: true });
    handlers.deliverDiagnosticOrderAction = () => ok(null);
    render(<LabPage />);
    fireEvent.click(await screen.findByRole("button", { name: "নমুনা গ্রহণ ও বারকোড" }));
    expect(await screen.findByText("নমুনা সফলভাবে গৃহীত হয়েছে। বারকোড: SMP-260901-1001")).toBeTruthy();
    expect(callsOf("collectSampleAction")).toEqual([{ orderId: "o2" }]);
    expect(within(card("LAB-202609-00002")).getByText("SMP-260901-1001")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "নমুনা গ্রহণ ও বারকোড" })).toBeNull();
    expect(callsOf("getDiagnosticOrdersAction")).toHaveLength(1); // updated in place, not reloaded

    fireEvent.click(screen.getByRole("button", { name: "ডাক্তার অনুমোদন ও স্বাক্ষর" }));
    expect(await screen.findByText("Diagnostic report verified and locked successfully.")).toBeTruthy();
    expect(callsOf("verifyDiagnosticReportAction")).toEqual([
      { orderId: "o2", pathologistRemarks: "Reviewed and electronically validated by Consultant Clinical Pathologist" },
    ]);
    expect(within(card("LAB-202609-00002")).getByText("VERIFIED")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "ডাক্তার অনুমোদন ও স্বাক্ষর" })).toBeNull();

    fireEvent.click(card("LAB-202609-00001"));
    fireEvent.click(await screen.findByRole("button", { name: "রিপোর্ট ডেলিভারি সম্পন্ন" }));
    expect(await screen.findByText("রিপোর্ট রোগীর নিকট সফলভাবে ডেলিভারি সম্পন্ন হয়েছে।")).toBeTruthy();
    expect(within(card("LAB-202609-00001")).getByText("DELIVERED")).toBeTruthy();
  });

  it("shows the service's refusal of a step", async () => {
    handlers.collectSampleAction = () => ({ success: false, error: "Sample barcode TUBE-1 is already assigned to order LAB-202609-00001." });
    render(<LabPage />);
    fireEvent.click(await screen.findByRole("button", { name: "নমুনা গ্রহণ ও বারকোড" }));
    expect(await screen.findByText("Sample barcode TUBE-1 is already assigned to order LAB-202609-00001.")).toBeTruthy();
  });

  it("asks the service for older orders when nothing loaded matches", async () => {
    render(<LabPage />);
    await screen.findByRole("heading", { name: /Order #LAB-202609-00002/ });
    fireEvent.change(screen.getByLabelText("Search orders"), { target: { value: "rahima" } });
    expect(card("LAB-202609-00002")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Search orders"), { target: { value: "TUBE-OLD" } });
    expect(await screen.findByRole("button", { name: /LAB-202401-00007/ }, { timeout: 2000 })).toBeTruthy();
    expect(callsOf("getDiagnosticOrdersAction").at(-1)).toEqual({ query: "TUBE-OLD", limit: 100 });
  });

  it("opens the order dialog for a patient beyond the newest fifty and places the order", async () => {
    handlers.getPatientByIdAction = (a) => ok({ patient: patient(String(a.patientId), "Old Patient") });
    handlers.createDiagnosticOrderAction = () => ok({ orderId: "o3", orderNumber: "LAB-202609-00003", totalAmount: 550 });
    window.history.replaceState(null, "", "/app/lab?patientId=p-old");
    render(<LabPage />);
    const dialog = await screen.findByRole("dialog", { name: "New Diagnostic Order / টেস্ট বুকিং" });
    expect(callsOf("getPatientByIdAction")).toEqual([{ patientId: "p-old" }]);
    expect((within(dialog).getByLabelText(/Select Patient/) as HTMLSelectElement).value).toBe("p-old");
    expect((within(dialog).getByLabelText(/Referring Doctor/) as HTMLSelectElement).value).toBe("d1");
    expect(within(dialog).getByRole("option", { name: "Dr. Kamal Uddin (Medicine)" })).toBeTruthy();
    const place = within(dialog).getByRole("button", { name: /^Place Order/ }) as HTMLButtonElement;
    expect(place.disabled).toBe(true);

    fireEvent.click(within(dialog).getByRole("button", { name: /CBC With ESR/ }));
    fireEvent.click(within(dialog).getByRole("button", { name: /Urine R\/M\/E/ }));
    expect(within(dialog).getByText("Select Diagnostic Tests * (2 selected)")).toBeTruthy();
    expect(within(dialog).getByText("Total: ৳550.00")).toBeTruthy();
    fireEvent.change(within(dialog).getByLabelText("Search test catalog"), { target: { value: "zzz" } });
    expect(within(dialog).getByText("No diagnostic tests found.")).toBeTruthy();
    fireEvent.change(within(dialog).getByLabelText("Clinical Diagnosis / Indicative Symptoms"), { target: { value: "  Fever  " } });
    orders = [order("o3", "LAB-202609-00003", "ORDERED"), ...orders];
    fireEvent.click(within(dialog).getByRole("button", { name: "Place Order (৳550.00)" }));

    expect(await screen.findByText("Diagnostic order #LAB-202609-00003 placed successfully.")).toBeTruthy();
    const [sent] = callsOf("createDiagnosticOrderAction");
    expect(sent).toMatchObject({ patientId: "p-old", testIds: ["t1", "t2"], referredByDoctorId: "d1", clinicalNotes: "Fever" });
    expect(String(sent!.requestId)).toMatch(/^[0-9a-f-]{36}$/);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await screen.findByRole("heading", { name: /Order #LAB-202609-00003/ })).toBeTruthy();
  });

  it("prints one tube label per specimen with the barcode as bars", async () => {
    orders = [{ ...order("o1", "LAB-202609-00001", "SAMPLE_COLLECTED", "SMP-260901-1000") }];
    orders[0]!.tests = orders[0]!.tests.map((t) => ({ ...t, sample: { barcode: "SMP-260901-1000", specimen_type: t.specimen_type, collected_at: "2026-09-01T04:30:00Z" } }));
    const print = vi.spyOn(window, "print").mockImplementation(() => {});
    render(<LabPage />);
    fireEvent.click(await screen.findByRole("button", { name: "Print labels (2)" }));
    expect(print).toHaveBeenCalledTimes(1);
    const sheet = screen.getByLabelText("Sample labels");
    expect(within(sheet).getAllByText("Rahima Khatun")).toHaveLength(2);
    expect(within(sheet).getByText(/^Urine • 01 Sept? 2026 10:30/)).toBeTruthy();
    const bars = within(sheet).getAllByRole("img", { name: "Barcode SMP-260901-1000" });
    expect(bars[0]!.querySelectorAll("rect").length).toBeGreaterThan(20);
    expect(document.body.classList.contains("lb-printing-labels")).toBe(true);
    fireEvent(window, new Event("afterprint"));
    await waitFor(() => expect(screen.queryByLabelText("Sample labels")).toBeNull());
    expect(document.body.classList.contains("lb-printing-labels")).toBe(false);
    print.mockRestore();
  });
});
