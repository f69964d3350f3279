import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { assignment, bed, cabin, ward } from "./test-fixtures";
import type { Inventory } from "./types";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, calls, callsOf, handlers, ok } = await import("../../core/testing/scripted-actions");
const { default: BedsPage } = await import("./BedsPage");

const general = ward("w-gen", "Male Medicine Ward");
const icu = ward("w-icu", "Intensive Care Unit", "ICU");
const inventory: Inventory = {
  wards: [icu, general],
  beds: [
    bed("MW-101", general),
    bed("ICU-01", general),
    bed("MW-102", general, { status: "OCCUPIED", current_assignment: assignment("Rahim Uddin") }),
  ],
  cabins: [cabin("CAB-501", { status: "MAINTENANCE" })],
};

const counter = (label: string) => within(screen.getByLabelText(label)).getByText(/^\d+$/).textContent;

beforeEach(() => {
  calls.length = 0;
  answerWith({ getBedInventoryAction: () => ok(inventory) });
});
afterEach(cleanup);

describe("BedsPage", () => {
  it("counts every unit on every tab and draws each tab's wards", async () => {
    render(<BedsPage />);
    await screen.findByText("MW-101");
    const tabs = ["All Hospital Units (4)", "Ward Beds (2)", "Private Cabins (1)", "ICU (1)", "CCU (0)"];
    for (const name of tabs) {
      fireEvent.click(screen.getByRole("tab", { name }));
      expect(counter("Total Capacity"), name).toBe("4");
      expect(counter("Vacant (খালি)"), name).toBe("2");
      expect(counter("Maintenance"), name).toBe("1");
    }
    // The ICU- bed stands in its own ward's group, which the ICU tab does not draw.
    fireEvent.click(screen.getByRole("tab", { name: "ICU (1)" }));
    expect(screen.queryByText("ICU-01")).toBeNull();
    expect(screen.queryByRole("region", { name: "Intensive Care Unit" })).toBeNull();
    fireEvent.click(screen.getByRole("tab", { name: "All Hospital Units (4)" }));
    const icuGroup = screen.getByRole("region", { name: "Intensive Care Unit" });
    expect(within(icuGroup).getByText("এই ওয়ার্ডে কোনো বেড যুক্ত করা নেই।")).toBeTruthy();
    expect(within(screen.getByRole("region", { name: "Male Medicine Ward" })).getByText("ICU-01")).toBeTruthy();
  });

  it("sends a cabin under maintenance to housekeeping and reloads after it is ready", async () => {
    handlers.updateCabinStatusAction = () => ok({ status: "VACANT" });
    render(<BedsPage />);
    const card = (await screen.findByText("CAB-501")).closest("article")!;
    expect(within(card as HTMLElement).getByText("🟡 CLEANING")).toBeTruthy();
    fireEvent.click(within(card as HTMLElement).getByText("CAB-501"));
    const dialog = screen.getByRole("dialog", { name: "হাউসকিপিং ও স্যানিটাইজেশন কন্ট্রোলার" });
    expect(within(dialog).getByText("ইউনিট: CAB-501 • স্ট্যাটাস: MAINTENANCE")).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "জীবাণুমুক্তকরণ সম্পন্ন → প্রস্তুত (Mark as VACANT)" }));
    expect(await screen.findByText("কেবিন CAB-501 প্রস্তুত (VACANT) করা হয়েছে।")).toBeTruthy();
    expect(callsOf("updateCabinStatusAction")).toEqual([{ cabinId: "c-CAB-501", status: "VACANT" }]);
    await waitFor(() => expect(callsOf("getBedInventoryAction")).toHaveLength(2));
  });

  it("admits the first patient found into a vacant bed and keeps one request id across retries", async () => {
    handlers.searchPatientsAction = () =>
      ok({ patients: [{ id: "p-7", full_name: "Nusrat Jahan", patient_code: "P-2026-0007", gender: "FEMALE", phone: "01911000002" }] });
    let attempts = 0;
    handlers.admitPatientToBedAction = () => (++attempts === 1 ? { success: false, error: "" } : ok({ assignmentId: "a-1" }));
    render(<BedsPage />);
    fireEvent.click(await screen.findByText("MW-101"));
    const dialog = screen.getByRole("dialog", { name: "রোগী ভর্তি ও বেড বরাদ্দ (Assign Bed / Admit Patient)" });
    fireEvent.change(within(dialog).getByLabelText(/রোগী নির্বাচন করুন/), { target: { value: "Nusrat" } });
    const option = await within(dialog).findByRole("option", { name: /Nusrat Jahan/ });
    await waitFor(() => expect(option.getAttribute("aria-selected")).toBe("true"));
    expect(callsOf("searchPatientsAction")).toEqual([{ query: "Nusrat", page: 1, pageSize: 30, countTotal: false }]);
    const confirm = within(dialog).getByRole("button", { name: "ভর্তি ও বরাদ্দ নিশ্চিত করুন (Confirm Admission)" });
    fireEvent.click(confirm);
    expect(await within(dialog).findByText("বেড বরাদ্দ ব্যর্থ হয়েছে")).toBeTruthy();
    fireEvent.click(confirm);
    expect(await screen.findByText("রোগীর জন্য সফলভাবে বেড বরাদ্দ ও ভর্তি সম্পন্ন হয়েছে।")).toBeTruthy();
    const sent = callsOf("admitPatientToBedAction");
    expect(sent[1]).toMatchObject({
      bedId: "b-MW-101",
      patientId: "p-7",
      dailyCharge: 1000,
      admissionType: "IPD Admission",
      admissionReason: "Acute observation and treatment",
      doctorName: "Dr. Inpatient Consultant",
    });
    expect(sent[1]!.requestId).toBe(sent[0]!.requestId);
  });

  it("discharges from the occupied bed's panel with the typed diagnosis", async () => {
    handlers.vacateBedAction = () => ok({ vacated: true });
    render(<BedsPage />);
    fireEvent.click(await screen.findByText("Rahim Uddin"));
    const panel = screen.getByRole("dialog", { name: "MW-102 OCCUPIED (ভর্তি রোগী)" });
    expect(within(panel).getByRole("link", { name: "সম্পূর্ণ চার্ট" }).getAttribute("href")).toBe("/app/patients/preview?id=p-Rahim%20Uddin");
    fireEvent.click(within(panel).getByRole("button", { name: "ছাড়পত্র (Discharge)" }));
    const submit = within(panel).getByRole("button", { name: "ছাড়পত্র নিশ্চিত করুন (Discharge)" });
    expect((submit as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(within(panel).getByLabelText(/চূড়ান্ত ডায়াগনোসিস/), { target: { value: " Pneumonia " } });
    fireEvent.click(submit);
    expect(await screen.findByText("বেড MW-102 সফলভাবে ডিসচার্জ ও জীবাণুমুক্তকরণের জন্য পাঠানো হয়েছে।")).toBeTruthy();
    expect(callsOf("vacateBedAction")).toEqual([
      { bedId: "b-MW-102", assignmentId: "a-Rahim Uddin", dischargeNotes: "Clinical discharge approved by consultant", finalDiagnosis: "Pneumonia" },
    ]);
  });

  it("shows a failed load with its reference and retries", async () => {
    handlers.getBedInventoryAction = () => ({ success: false, error: "" });
    render(<BedsPage />);
    expect(await screen.findByText(/could not be loaded: Unable to load bed inventory from database\./)).toBeTruthy();
    expect(screen.getByText("Reference: BED_DATA_LOAD_FAILED")).toBeTruthy();
    handlers.getBedInventoryAction = () => ok(inventory);
    fireEvent.click(screen.getByRole("button", { name: "পুনরায় চেষ্টা করুন (Retry)" }));
    expect(await screen.findByText("MW-101")).toBeTruthy();
    expect(screen.queryByText("Reference: BED_DATA_LOAD_FAILED")).toBeNull();
  });
});
