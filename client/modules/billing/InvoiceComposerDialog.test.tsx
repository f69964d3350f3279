import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PatientRow } from "../patients/types";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, calls, callsOf, handlers, ok } = await import("../../core/testing/scripted-actions");
type Answer = ReturnType<typeof ok>;
const { InvoiceComposerDialog } = await import("./InvoiceComposerDialog");

const patient = (id: string, code: string, name: string): PatientRow =>
  ({ id, patient_code: code, registration_serial: null, full_name: name, phone: "01711000001", address: "Savar", age: 30, gender: "FEMALE", blood_group: "B+" }) as PatientRow;
const rahima = patient("p-1", "VH-1", "Rahima Begum");
const karim = patient("p-2", "VH-2", "Karim Mia");

const unbilled = (ref: string, name: string) => ({ lines: [{ reference_id: ref, service_category: "ROOM", item_name: name, unit_price: 1000, quantity: 2 }] });

beforeEach(() => {
  calls.length = 0;
  answerWith({
    searchReferralAgentsForBillingAction: () => ok([{ id: "ag-1", agent_code: "RA-1", full_name: "Dr. Agent", commission_rate_percent: 12 }]),
    getDiagnosticTestsCatalogAction: () => ok({ tests: [] }),
    getDoctorsAction: () => ok({ doctors: [] }),
    getHospitalServiceTariffsAction: () => ok({ tariffs: [] }),
    getPatientReferralAttributionAction: () => ok(null),
    getEpisodeBillingPreviewAction: () => ok({ lines: [] }),
    searchPatientsAction: (a) => ok({ patients: [rahima, karim].filter((p) => p.patient_code === a.query) }),
  });
});
afterEach(cleanup);

function renderComposer(query: string) {
  const onIssued = vi.fn();
  const notify = vi.fn();
  const view = render(<InvoiceComposerDialog isOpen query={{ text: query, token: 1 }} onClose={() => undefined} onIssued={onIssued} notify={notify} />);
  return { onIssued, notify, view };
}

const lineNames = () => screen.queryAllByLabelText(/^Item name of line/).map((e) => (e as HTMLInputElement).value);
const issueButton = () => screen.getByRole("button", { name: "Confirm & Issue Invoice" });

describe("InvoiceComposerDialog", () => {
  it("drops an earlier patient's unbilled services that arrive after the patient was changed", async () => {
    let release: (a: Answer) => void = () => undefined;
    handlers.getEpisodeBillingPreviewAction = ((a: Record<string, unknown>) =>
      a.patientId === "p-1" ? new Promise<Answer>((r) => (release = r)) : ok(unbilled("bed:2", "Karim's bed"))) as never;
    renderComposer("VH-1");
    await screen.findByText("Rahima Begum");
    fireEvent.click(screen.getByRole("button", { name: "পরিবর্তন করুন (Change)" }));
    fireEvent.change(screen.getByLabelText("Patient search"), { target: { value: "VH-2" } });
    fireEvent.click(screen.getByRole("button", { name: "খুঁজুন" }));
    await waitFor(() => expect(lineNames()).toEqual(["Karim's bed"]));
    await act(async () => release(ok(unbilled("bed:1", "Rahima's bed"))));
    expect(lineNames()).toEqual(["Karim's bed"]);
    expect(screen.getByText(/1টি অবিলকৃত সেবা/)).toBeTruthy();
  });

  it("sends one request key for a bill however often it is retried, and a new one after it is issued", async () => {
    let attempt = 0;
    handlers.createInvoiceAction = () =>
      ++attempt === 1 ? { success: false, error: "Ledger busy" } : ok({ invoice: { id: "inv-1" }, invoice_id: "inv-1", invoice_number: "INV-2026-0001" });
    const { notify, onIssued } = renderComposer("VH-1");
    await screen.findByText("Rahima Begum");
    fireEvent.click(screen.getByRole("button", { name: "+ নতুন কাস্টম আইটেম যোগ করুন" }));
    fireEvent.click(screen.getByRole("button", { name: "+ নতুন কাস্টম আইটেম যোগ করুন" }));
    fireEvent.change(screen.getByLabelText("রেফারেন্স পার্টনার (Reference Partner)"), { target: { value: "ag-1" } });
    fireEvent.change(screen.getByLabelText("রেফারেন্স পার্টনার (Reference Partner)"), { target: { value: "" } });
    fireEvent.change(screen.getByLabelText("Initial Payment (BDT)"), { target: { value: "150" } });

    fireEvent.click(issueButton());
    await waitFor(() => expect(notify).toHaveBeenCalledWith("Ledger busy", "error"));
    expect(lineNames()).toEqual(["Custom Medical Service"]);
    fireEvent.click(issueButton());
    await waitFor(() => expect(onIssued).toHaveBeenCalledWith({ id: "inv-1" }, "INV-2026-0001"));

    const [first, second] = callsOf("createInvoiceAction");
    expect(second).toEqual(first);
    expect(first).toMatchObject({
      patientId: "p-1",
      items: [{ category: "MISC", itemName: "Custom Medical Service", unitPrice: 100, quantity: 2 }],
      discountAmount: 0,
      initialPaymentAmount: 150,
      paymentMethod: "CASH",
      noReferral: true,
    });
    expect(first).not.toHaveProperty("referralAgentId");
    expect(lineNames()).toEqual([]);
    expect(screen.getByLabelText("Patient search")).toHaveProperty("value", "");
  });

  it("keeps composed lines when the patient has nothing unbilled, and takes the referral the attribution names", async () => {
    handlers.getPatientReferralAttributionAction = () =>
      ok({ referralAgentId: "ag-1", agentCode: "RA-1", fullName: "Dr. Agent", commissionRatePercent: 0, source: "ADMISSION" });
    renderComposer("nobody");
    await screen.findByText('"nobody" সম্পর্কিত কোনো রোগী পাওয়া যায়নি।');
    fireEvent.click(screen.getByRole("button", { name: "+ নতুন কাস্টম আইটেম যোগ করুন" }));
    fireEvent.change(screen.getByLabelText("Patient search"), { target: { value: "VH-1" } });
    fireEvent.click(screen.getByRole("button", { name: "খুঁজুন" }));
    await screen.findByText("✓ ভর্তি থেকে স্বয়ংক্রিয় প্রাপ্ত: Dr. Agent (RA-1)");
    expect(await screen.findByText(/এই রোগীর কোনো অবিলকৃত ভর্তি বা সেবা বাকি নেই।/)).toBeTruthy();
    expect(lineNames()).toEqual(["Custom Medical Service"]);
    expect(screen.getByLabelText("কমিশন শতকরা হার (Commission Rate %) *")).toHaveProperty("value", "10");
    expect(screen.getByText("এজেন্ট পাবে: নিট টাকার 10%")).toBeTruthy();
  });
});
