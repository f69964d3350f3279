import { describe, expect, it } from "vitest";
import { buildPrescriptionRequest, emptyPrescriptionForm, type PrescriptionForm } from "./prescription-form";

const filled = (overrides: Partial<PrescriptionForm> = {}): PrescriptionForm => ({
  ...emptyPrescriptionForm("doc-1", "pat-1"),
  diagnosis: "  Acute Bronchitis ",
  medicines: [
    { medicineName: " Tab Napa 500mg ", dosagePattern: "1+1+1", duration: "5 days" },
    { medicineName: "   ", dosagePattern: "1+0+1", duration: "7 days" },
    { medicineName: "Cap Amoxil 500mg", dosagePattern: "1+0+1", duration: "7 days" },
  ],
  ...overrides,
});

describe("buildPrescriptionRequest", () => {
  it.each([
    ["no doctor", { doctorId: "" }, "Please fill in doctor, patient, and clinical diagnosis."],
    ["no patient", { patientId: "" }, "Please fill in doctor, patient, and clinical diagnosis."],
    ["a blank diagnosis", { diagnosis: "   " }, "Please fill in doctor, patient, and clinical diagnosis."],
    [
      "only nameless medicines",
      { medicines: [{ medicineName: " ", dosagePattern: "1+0+1", duration: "7 days" }] },
      "Please enter at least one medicine.",
    ],
  ])("refuses %s before sending", (_, overrides, message) => {
    expect(buildPrescriptionRequest(filled(overrides), "r")).toEqual({ ok: false, message });
  });

  it("drops nameless rows, trims names and diagnosis, and sends every medicine after meal", () => {
    const built = buildPrescriptionRequest(filled(), "req-1");
    expect(built).toEqual({
      ok: true,
      request: {
        requestId: "req-1",
        doctorId: "doc-1",
        patientId: "pat-1",
        diagnosis: "Acute Bronchitis",
        items: [
          { medicineName: "Tab Napa 500mg", dosagePattern: "1+1+1", duration: "5 days", mealInstruction: "After meal" },
          { medicineName: "Cap Amoxil 500mg", dosagePattern: "1+0+1", duration: "7 days", mealInstruction: "After meal" },
        ],
      },
    });
  });

  it("sends the optional texts only when written", () => {
    const built = buildPrescriptionRequest(
      filled({ chiefComplaints: "Cough\nfever", clinicalFindings: " ", generalAdvice: "Rest", followupDate: "2030-01-02" }),
      "r",
    );
    expect(built.ok && built.request).toMatchObject({ chiefComplaints: "Cough\nfever", generalAdvice: "Rest", followupDate: "2030-01-02" });
    expect(built.ok && "clinicalFindings" in built.request).toBe(false);
  });
});
