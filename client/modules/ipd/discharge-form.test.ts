import { describe, expect, it } from "vitest";
import { dischargeArgs, initialDischargeForm, newMedicine, withConsultant } from "./discharge-form";

describe("the discharge form", () => {
  it("starts with the three preset medicines, the advice defaults and the provisional diagnosis", () => {
    const form = initialDischargeForm("Dengue fever");
    expect(form.finalDiagnosis).toBe("Dengue fever");
    expect(form.medicines.map((m) => m.name)).toEqual([
      "Tab. Cefuroxime (500mg)",
      "Tab. Paracetamol (500mg)",
      "Cap. Esomeprazole (20mg)",
    ]);
    expect([form.restDuration, form.heavyWorkRestriction, form.dischargeType, form.conditionAtDischarge]).toEqual([
      "১৫",
      "১ মাস",
      "NORMAL",
      "STABLE",
    ]);
    expect(newMedicine()).toMatchObject({ formulation: "Tab.", dosage: "1+0+1", duration: "7 days" });
  });

  it("sends trimmed texts, complaint lines, named medicines only and the weight as a number", () => {
    const form = {
      ...withConsultant(initialDischargeForm("  Enteric fever "), {
        id: "d1",
        full_name: "Dr. Kamal",
        designation: "Professor",
        bmdc_reg_number: "A-1",
      } as never),
      presentingComplaints: "Fever\n\n  Headache \n",
      babyWeightKg: "2.85",
      operationName: "   ",
      medicines: [{ ...newMedicine(), name: "  Tab. Napa " }, newMedicine()],
    };
    const args = dischargeArgs("v1", form);
    expect(args).toMatchObject({
      visitId: "v1",
      consultantDoctorId: "d1",
      bmdcRegNumber: "A-1",
      finalDiagnosis: "Enteric fever",
      presentingFeatures: ["Fever", "Headache"],
      babyWeightKg: 2.85,
    });
    expect(args.operationName).toBeUndefined();
    expect((args.medicationsSchedule as { name: string }[]).map((m) => m.name)).toEqual(["Tab. Napa"]);
    expect(args.followupInstructions).toBe("৭ দিন পর বহির্বিভাগে কনসালট্যান্ট ডাক্তারের সাথে দেখা করবেন।");
  });
});
