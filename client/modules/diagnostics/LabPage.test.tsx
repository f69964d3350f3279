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
    handlers.collectSampleAction = (a) => {
      orders = orders.map((o) => (o.id === a.orderId ? { ...o, status: "SAMPLE_COLLECTED" as const, barcode: "SMP-260901-1001" } : o));
      return ok({ barcode: "SMP-260901-1001", status: "SAMPLE_COLLECTED" });
    };
    handlers.verifyDiagnosticReportAction = (a) => {
      orders = orders.map((o) => (o.id === a.orderId ? { ...o, status: "VERIFIED" as const } : o));
      return ok({ verified: true });
    };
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

const panelRow = (testId: string, n: number, name: string, value = "", abnormal = false) => ({
  id: value ? `00000000-0000-4000-8000-00000000000${n}` : `param-${testId}-${n}`,
  test_id: testId,
  parameter_name: name,
  unit: "g/dL",
  reference_range_male: "13.0 - 17.0",
  reference_range_female: "12.0 - 15.0",
  reference_range_child: "11.0 - 14.0",
  observed_value: value,
  is_abnormal: abnormal,
});

// A CBC with its panel and a chest X-ray: one measured, one descriptive test.
function reportOrder(status: OrderStatus, stored: boolean): DiagnosticOrder {
  const base = order("o9", "LAB-202609-00009", status, "SMP-260901-1009");
  return {
    ...base,
    clinical_notes: "Fever for 5 days",
    doctor: { id: "d1", full_name: "Kamal Uddin" },
    pathologist_remarks: status === "ORDERED" ? null : "Reviewed and electronically validated by Consultant Clinical Pathologist",
    verified_at: status === "DELIVERED" || status === "VERIFIED" ? "2026-09-01T06:00:00Z" : null,
    verified_by_doctor: status === "DELIVERED" || status === "VERIFIED" ? { id: "u", full_name: "Nasrin Akter" } : undefined,
    tests: [
      {
        ...base.tests[0]!,
        parameters: [panelRow("t1", 0, "Hemoglobin (Hb)", stored ? "9.1" : "", stored), panelRow("t1", 1, "Platelet Count", stored ? "250" : "")],
      },
      {
        ...base.tests[1]!,
        id: "o9-i3",
        test_id: "t3",
        test_name: "X-Ray Chest P/A View",
        test_code: "XRAY_CHEST_PA",
        specimen_type: "None",
        descriptive_findings: stored ? "CHEST X-RAY (P/A VIEW):\nIMPRESSION: Normal radiological study of chest." : null,
      },
    ],
  };
}

describe("result entry and the printed report", () => {
  const openEntry = async (o: DiagnosticOrder) => {
    orders = [o];
    render(<LabPage />);
    fireEvent.click(await screen.findByRole("button", { name: "ফলাফল এন্ট্রি / সম্পাদন" }));
    return screen.getByRole("dialog", { name: "ল্যাব টেস্টের ফলাফল ও ফাইন্ডিংস এন্ট্রি (Enter Test Results)" });
  };

  it("keeps what is typed on every tab and saves each test against its own item, then reloads the order", async () => {
    handlers.saveDiagnosticResultsAction = () => ok(null);
    const dialog = await openEntry(reportOrder("SAMPLE_COLLECTED", false));
    expect(within(dialog).getByText("অর্ডার #LAB-202609-00009 • রোগী: Rahima Khatun (P-p1) • FEMALE, 30 বছর")).toBeTruthy();
    expect(within(dialog).getByText("কোড: HEMA_CBC_ESR • নমুনা টাইপ: Blood")).toBeTruthy();
    expect(within(dialog).getByText("মোট প্যারামিটার: 2 টি")).toBeTruthy();
    expect(within(dialog).getAllByText("12.0 - 15.0")).toHaveLength(2); // a woman of 30
    fireEvent.change(within(dialog).getByLabelText("Hemoglobin (Hb)"), { target: { value: "9.1" } });
    fireEvent.click(within(dialog).getByRole("switch", { name: "অস্বাভাবিক? Hemoglobin (Hb)" }));
    expect(within(dialog).getByLabelText("Hemoglobin (Hb)").closest("tr")!.className).toBe("lb-entry-abnormal");
    expect((within(dialog).getByLabelText(/Clinical Findings/) as HTMLTextAreaElement).rows).toBe(4);

    fireEvent.click(within(dialog).getByRole("tab", { name: /X-Ray Chest P\/A View/ }));
    expect(within(dialog).queryByText(/মোট প্যারামিটার/)).toBeNull();
    expect(within(dialog).queryByRole("button", { name: "নরমাল ভ্যালু অটো-ফিল করুন" })).toBeNull();
    fireEvent.click(within(dialog).getByRole("button", { name: "Chest X-Ray টেমপ্লেট" }));
    expect(screen.getByText("স্ট্যান্ডার্ড ক্লিনিক্যাল ফাইন্ডিংস টেমপ্লেট লোড হয়েছে।")).toBeTruthy();
    const findings = within(dialog).getByLabelText(/Clinical Findings/) as HTMLTextAreaElement;
    expect(findings.rows).toBe(8);
    expect(findings.value).toMatch(/^CHEST X-RAY \(P\/A VIEW\):\n• Bilateral.*\n\nIMPRESSION: Normal radiological study of chest\.$/s);
    fireEvent.change(within(dialog).getByLabelText(/Lab Remarks/), { target: { value: " Re-run on second analyzer " } });
    // Back on the CBC the typed value is still there.
    fireEvent.click(within(dialog).getByRole("tab", { name: /CBC With ESR/ }));
    expect((within(dialog).getByLabelText("Hemoglobin (Hb)") as HTMLInputElement).value).toBe("9.1");
    fireEvent.click(within(dialog).getByRole("tab", { name: /X-Ray Chest/ }));

    const loadsBefore = callsOf("getDiagnosticOrdersAction").length;
    fireEvent.click(within(dialog).getByRole("button", { name: "ফলাফল সংরক্ষণ করুন (Save Results)" }));
    expect(await screen.findByText("ল্যাব ফলাফল ও ফাইন্ডিংস সফলভাবে সংরক্ষিত হয়েছে।")).toBeTruthy();
    const saves = callsOf("saveDiagnosticResultsAction");
    expect(saves.map((s) => [s.testId, s.orderItemId, s.clinicalRemarks])).toEqual([
      ["t3", "o9-i3", "Re-run on second analyzer"],
      ["t1", "o9-i1", "Re-run on second analyzer"],
    ]);
    expect(saves[0]!.parameters).toEqual([]);
    expect(String(saves[0]!.descriptiveFindings)).toMatch(/^CHEST X-RAY/);
    expect(saves[1]!.parameters).toEqual([expect.objectContaining({ testId: "t1", parameterId: "param-t1-0", parameterName: "Hemoglobin (Hb)", observedValue: "9.1", isAbnormal: true })]);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(callsOf("getDiagnosticOrdersAction").length).toBe(loadsBefore + 1);
  });

  it("auto-fills a test's normal values, adding the names it lacks, and says so when no set applies", async () => {
    const dialog = await openEntry(reportOrder("PROCESSING", false));
    fireEvent.click(within(dialog).getByRole("button", { name: "নরমাল ভ্যালু অটো-ফিল করুন" }));
    expect(screen.getByText("স্ট্যান্ডার্ড স্বাভাবিক ভ্যালুসমূহ সফলভাবে বসানো হয়েছে।")).toBeTruthy();
    expect(within(dialog).getByText("মোট প্যারামিটার: 8 টি")).toBeTruthy();
    expect((within(dialog).getByLabelText("Monocytes") as HTMLInputElement).value).toBe("04");
    expect(within(dialog).getByLabelText("Monocytes").closest("tr")!.textContent).toContain("-Normal");
    cleanup();

    const biopsy = reportOrder("PROCESSING", false);
    biopsy.tests = [{ ...biopsy.tests[0]!, test_code: "HISTO_BIOPSY", specimen_type: "Tissue", parameters: [] }];
    const other = await openEntry(biopsy);
    fireEvent.click(within(other).getByRole("button", { name: "নরমাল ভ্যালু অটো-ফিল করুন" }));
    expect(screen.getByText("এই টেস্টের জন্য স্বয়ংক্রিয় টেমপ্লেট প্রযোজ্য নয়। ম্যানুয়ালি ভ্যালু প্রদান করুন।")).toBeTruthy();
  });

  it("warns before a change withdraws a verified report's signature, and saves an unchanged one without asking", async () => {
    handlers.saveDiagnosticResultsAction = () => ok(null);
    const dialog = await openEntry(reportOrder("VERIFIED", true));
    const save = within(dialog).getByRole("button", { name: "ফলাফল সংরক্ষণ করুন (Save Results)" });
    fireEvent.change(within(dialog).getByLabelText("Hemoglobin (Hb)"), { target: { value: "9.4" } });
    fireEvent.click(save);
    const warning = await screen.findByRole("alertdialog");
    expect(within(warning).getByText(/ডাক্তারের স্বাক্ষর বাতিল হবে/)).toBeTruthy();
    fireEvent.click(within(warning).getByRole("button", { name: "বাতিল" }));
    expect(callsOf("saveDiagnosticResultsAction")).toEqual([]);

    fireEvent.change(within(dialog).getByLabelText("Hemoglobin (Hb)"), { target: { value: "9.1" } });
    fireEvent.click(save);
    expect(await screen.findByText("ল্যাব ফলাফল ও ফাইন্ডিংস সফলভাবে সংরক্ষিত হয়েছে।")).toBeTruthy();
    expect(callsOf("saveDiagnosticResultsAction")).toHaveLength(2);
  });

  it("shows the service's refusal and keeps the dialog open with what was typed", async () => {
    handlers.saveDiagnosticResultsAction = () => ({ success: false, error: "Result does not match this order." });
    const dialog = await openEntry(reportOrder("PROCESSING", false));
    fireEvent.change(within(dialog).getByLabelText("Platelet Count"), { target: { value: "250" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "ফলাফল সংরক্ষণ করুন (Save Results)" }));
    expect(await screen.findByText("Result does not match this order.")).toBeTruthy();
    expect((within(dialog).getByLabelText("Platelet Count") as HTMLInputElement).value).toBe("250");
  });

  it.each([
    ["PROCESSING", false, /^Pending VerificationConsultant Clinical Pathologist$/],
    ["DELIVERED", true, /^Dr\. Nasrin AkterElectronically Authorized 01 Sept? 2026$/],
  ] as const)("prints the %s report on the letterhead with ranges for the patient and the signature by state", async (status, stored, signature) => {
    orders = [reportOrder(status, stored)];
    render(<LabPage />);
    const report = await screen.findByRole("article", { name: "Laboratory report" });
    expect(within(report).getByText("DEPARTMENT OF DIAGNOSTIC PATHOLOGY & RADIOLOGY")).toBeTruthy();
    expect(within(report).getByText("Dr. Kamal Uddin")).toBeTruthy();
    expect(within(report).getByText("Fever for 5 days")).toBeTruthy();
    expect(within(report).getByText("Method:").parentElement!.textContent).toBe("Method: Digital High-Frequency Radiography (P/A View)");
    const hb = within(report).getByText("Hemoglobin (Hb)").closest("tr")!;
    expect(within(hb).getByText("12.0 - 15.0")).toBeTruthy();
    if (stored) {
      expect(hb.className).toBe("lb-report-abnormal");
      expect(within(hb).getByText("OUT OF RANGE")).toBeTruthy();
      expect(within(report).getByText(/IMPRESSION: Normal radiological study of chest\./).textContent).toContain("\n");
    } else {
      expect(within(report).getAllByText("অপেক্ষমান (Pending)")).toHaveLength(2);
      expect(within(report).getByText(/^বিবরণমূলক রিপোর্ট অপেক্ষমান/)).toBeTruthy();
      expect(within(report).queryByText("OUT OF RANGE")).toBeNull();
    }
    expect(report.querySelector(".vh-print-signature")!.textContent).toMatch(signature);
    expect(screen.queryByRole("button", { name: "ফলাফল এন্ট্রি / সম্পাদন" }) === null).toBe(status === "DELIVERED");
  });
});
