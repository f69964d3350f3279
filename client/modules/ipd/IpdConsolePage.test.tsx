import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Inpatient } from "./types";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, callsOf, handlers, ok } = await import("../../core/testing/scripted-actions");
const { default: IpdConsolePage } = await import("./IpdConsolePage");

const inpatient = (id: string, name: string, bed: string): Inpatient => ({
  id,
  visit_number: `IPD-${id}`,
  patient_id: `p-${id}`,
  patient_name: name,
  patient_code: `P-${id}`,
  phone: null,
  gender: "FEMALE",
  age: 40,
  address: null,
  guardian_name: null,
  blood_group: null,
  bed_id: bed === "UNASSIGNED" ? null : `b-${bed}`,
  cabin_id: null,
  bed_number: bed,
  ward_name: "General IPD",
  admitted_at: "2026-09-01T04:00:00Z",
  doctor_name: "Attending Consultant",
  provisional_diagnosis: "Dengue fever",
});

beforeEach(() => {
  answerWith({
    getIpdConsoleAction: () =>
      ok({
        inpatients: [inpatient("v1", "Nasima Akter", "MW-101"), inpatient("v2", "Rokeya Begum", "UNASSIGNED")],
        beds: [{ id: "b-MW-101", bed_number: "MW-101", status: "OCCUPIED", ward_id: null, ward_name: "General Ward" }],
      }),
    getDoctorsAction: () => ok({ doctors: [] }),
    getIntakeDropdownOptionsAction: () => ok({ referralAgents: [] }),
  });
});
afterEach(cleanup);

describe("IpdConsolePage", () => {
  it("lists the inpatients, shows the first, and clears the banners when a dialog opens", async () => {
    render(<IpdConsolePage />);
    expect(await screen.findByText("Currently Admitted Inpatients (2)")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Inpatient Admission: Nasima Akter" })).toBeTruthy();
    fireEvent.click(screen.getByText("Rokeya Begum"));
    expect(screen.getByText("Visit: IPD-v2 • Bed: UNASSIGNED")).toBeTruthy();

    handlers.createIpdAdmissionAction = () => ({ success: false, error: "Patient not found in your organization." });
    fireEvent.click(screen.getByRole("button", { name: "New IPD Admission" }));
    const dialog = screen.getByRole("dialog", { name: "New IPD Admission" });
    fireEvent.change(within(dialog).getByLabelText(/Patient Code or ID/), { target: { value: " P-1 " } });
    fireEvent.change(within(dialog).getByLabelText(/Provisional Diagnosis/), { target: { value: "Fever" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Confirm Admission" }));
    expect(await within(dialog).findByText("Patient not found in your organization.")).toBeTruthy();
    expect(callsOf("createIpdAdmissionAction")[0]).toMatchObject({ patientId: "P-1", provisionalDiagnosis: "Fever" });
  });

  it("discharges with the form's data, then opens the certificate and shows the success banner", async () => {
    handlers.dischargePatientAction = (args) =>
      ok({
        dischargeSummary: {
          id: "s1",
          created_at: "2026-09-05T04:00:00Z",
          discharge_type: args.dischargeType,
          final_diagnosis: args.finalDiagnosis,
          consultant_name: args.consultantName,
          bmdc_reg_number: args.bmdcRegNumber,
          medications_schedule: args.medicationsSchedule,
        },
      });
    render(<IpdConsolePage />);
    fireEvent.click(await screen.findByRole("button", { name: "Discharge" }));
    const dialog = screen.getByRole("dialog", { name: "Prepare Inpatient Discharge & 4-Part Certificate Folder" });
    expect((within(dialog).getByLabelText(/Final Verified Diagnosis/) as HTMLTextAreaElement).value).toBe("Dengue fever");
    fireEvent.click(within(dialog).getAllByRole("button", { name: "Remove Medicine" })[0]!);
    fireEvent.click(within(dialog).getByRole("button", { name: "Add Medicine" }));
    fireEvent.change(within(dialog).getByLabelText("BMDC Reg. Number"), { target: { value: "A-45210" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Confirm Discharge & Generate 4-Part Certificate" }));
    expect(await screen.findByText("Patient discharged successfully. Discharge certificate generated.")).toBeTruthy();
    const sent = callsOf("dischargePatientAction")[0]!;
    expect(sent).toMatchObject({ visitId: "v1", finalDiagnosis: "Dengue fever", bmdcRegNumber: "A-45210", restDuration: "১৫" });
    expect((sent.medicationsSchedule as { name: string }[]).map((m) => m.name)).toEqual([
      "Tab. Paracetamol (500mg)",
      "Cap. Esomeprazole (20mg)",
    ]);
    const folder = screen.getByRole("dialog", { name: "Discharge Certificate Folder" });
    expect(within(folder).getByText("Tab. Paracetamol (500mg)")).toBeTruthy();
    expect(within(folder).getAllByText("BMDC Reg: A-45210")).toHaveLength(1);
    expect(within(folder).queryByText("DRAFT")).toBeNull();
  });

  it("opens the folder from the stored summary, a draft without one, and nothing on a thrown error", async () => {
    render(<IpdConsolePage />);
    const open = async () => fireEvent.click(await screen.findByRole("button", { name: "Discharge Certificate" }));

    handlers.getDischargeSummaryAction = () => ({ success: false, error: "Discharge certificate not found." });
    await open();
    let folder = await screen.findByRole("dialog", { name: "Discharge Certificate Folder" });
    expect(within(folder).getAllByText("DRAFT")).toHaveLength(4);
    fireEvent.click(within(folder).getByTitle("Close Certificate"));

    handlers.getDischargeSummaryAction = () =>
      ok({ summary: { created_at: "2026-09-05T04:00:00Z", consultant_name: "Prof. Alam", medications_schedule: [] } });
    await open();
    folder = await screen.findByRole("dialog", { name: "Discharge Certificate Folder" });
    expect(within(folder).queryByText("DRAFT")).toBeNull();
    expect(within(folder).getByText("No discharge medications prescribed electronically. Doctor will advise.")).toBeTruthy();
    fireEvent.click(within(folder).getByTitle("Close Certificate"));

    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    handlers.getDischargeSummaryAction = () => {
      throw new Error("network down");
    };
    await open();
    await vi.waitFor(() => expect(logged).toHaveBeenCalled());
    expect(screen.queryByRole("dialog", { name: "Discharge Certificate Folder" })).toBeNull();
    logged.mockRestore();
  });

  it("opens the admission with the patient a casualty card or OPD desk sends, once", async () => {
    window.history.replaceState(null, "", "/app/ipd?patientCode=ER-1&patientId=0b7c6a38-52a4-4a59-9c42-5d0c5b1e2f10&target=ICU");
    try {
      render(<IpdConsolePage />);
      const dialog = await screen.findByRole("dialog", { name: "New IPD Admission" });
      expect((within(dialog).getByLabelText(/Patient Code or ID/) as HTMLInputElement).value).toBe(
        "0b7c6a38-52a4-4a59-9c42-5d0c5b1e2f10",
      );
      fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
      fireEvent.click(screen.getByRole("button", { name: "New IPD Admission" }));
      const again = screen.getByRole("dialog", { name: "New IPD Admission" });
      expect((within(again).getByLabelText(/Patient Code or ID/) as HTMLInputElement).value).toBe("");
    } finally {
      window.history.replaceState(null, "", "/");
    }
  });

  it("ignores an address id that cannot name a patient", async () => {
    window.history.replaceState(null, "", "/app/ipd?patientId=1%20OR%201=1");
    try {
      render(<IpdConsolePage />);
      expect(await screen.findByText("Currently Admitted Inpatients (2)")).toBeTruthy();
      expect(screen.queryByRole("dialog", { name: "New IPD Admission" })).toBeNull();
    } finally {
      window.history.replaceState(null, "", "/");
    }
  });
});
