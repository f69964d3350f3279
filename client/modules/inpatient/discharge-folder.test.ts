import { describe, expect, it } from "vitest";
import { initialDischargeForm } from "../ipd/discharge-form";
import type { DischargeSummary, Inpatient } from "../ipd/types";
import { folderFromDischargeForm, folderFromSummary, PLACEHOLDER_MEDICINE } from "./discharge-folder-data";
import { addressParts, folderDate, folderTime, medicineRows, presentingItems } from "./discharge-folder-layout";

const stay: Inpatient = {
  id: "v1",
  visit_number: "IPD-2026-0007",
  patient_id: "p1",
  patient_name: "Nasima Akter",
  patient_code: "VH-000123",
  phone: "01711000000",
  gender: "FEMALE",
  age: 34,
  address: "Kashimpur, Gazipur Sadar PO, Joydebpur",
  guardian_name: "Abdul Karim",
  blood_group: "B+",
  bed_id: "b1",
  cabin_id: null,
  bed_number: "UNASSIGNED",
  ward_name: "",
  admitted_at: "2026-09-01T18:15:00Z",
  doctor_name: "Dr. Rahman",
  provisional_diagnosis: "Acute appendicitis",
};

const NOW = new Date("2026-09-06T05:00:00Z");

const bare = (over: Partial<DischargeSummary> = {}): DischargeSummary =>
  ({
    id: "s1",
    visit_id: "v1",
    created_at: "2026-09-05T10:30:00Z",
    discharge_type: "NORMAL",
    condition_at_discharge: null,
    final_diagnosis: "",
    consultant_name: "",
    consultant_designation: null,
    bmdc_reg_number: null,
    hospital_course: null,
    presenting_features: [],
    investigations_summary: null,
    operation_name: null,
    baby_sex: null,
    medications_schedule: [],
    stitch_removal_date: null,
    followup_date: null,
    followup_instructions: null,
    discharge_advice: null,
    rest_duration: null,
    heavy_work_restriction: null,
    ...over,
  }) as DischargeSummary;

describe("folder assembly from the stored summary", () => {
  it("prints a draft of placeholders for a stay without a summary", () => {
    const f = folderFromSummary(stay, null, NOW);
    expect(f).toMatchObject({
      draft: true,
      admissionNumber: "IPD-2026-0007",
      dischargeDateStr: NOW.toISOString(),
      wardName: "General IPD",
      bedNumber: "Bed",
      consultantDoctorName: "Dr. Rahman",
      consultantDesignation: "Attending Consultant",
      bmdcRegNumber: "A-XXXXX",
      dutyDoctorName: "Medical Officer on Duty",
      finalDiagnosis: "Acute appendicitis",
      admissionDiagnosis: "Acute appendicitis",
      hospitalCourseSummary: "Inpatient admission active. Clinical management in progress.",
      presentingFeatures: "Acute appendicitis",
      stitchRemovalDate: "১০ দিন পর",
      followupDate: "৭ দিন পর",
      restDays: "১৫",
      heavyWorkRestrictionDays: "১ মাস",
      followUpInstructions: "নিয়মিত ওষুধ খাবেন। যেকোনো সমস্যায় হাসপাতালে যোগাযোগ করবেন।",
    });
    expect(f.takeHomeMedications).toEqual([PLACEHOLDER_MEDICINE]);
    expect(f.investigationsSummary).toBeUndefined();
    expect(folderFromSummary({ ...stay, doctor_name: "" }, null, NOW).consultantDoctorName).toBe("Consultant Physician");
  });

  it("falls back column by column when the stored summary leaves values empty", () => {
    const f = folderFromSummary(stay, bare({ discharge_advice: "Rest at home" }), NOW);
    expect(f).toMatchObject({
      draft: false,
      dischargeDateStr: "2026-09-05T10:30:00Z",
      consultantDoctorName: "Dr. Rahman",
      consultantDesignation: "Senior Consultant",
      bmdcRegNumber: "A-XXXXX",
      finalDiagnosis: "Acute appendicitis",
      hospitalCourseSummary: "",
      presentingFeatures: "",
      investigationsSummary: "",
      stitchRemovalDate: "",
      followupDate: "",
      restDays: "১৫",
      heavyWorkRestrictionDays: "১ মাস",
      followUpInstructions: "Rest at home",
      takeHomeMedications: [],
    });
    expect(f.operationDetails).toBeUndefined();
    expect(f.babyNote).toBeUndefined();
    expect(folderFromSummary(stay, bare({ created_at: "" }), NOW).dischargeDateStr).toBe(NOW.toISOString());
  });

  it("takes every stored value, the operation and baby columns, and medicines as text", () => {
    const f = folderFromSummary(
      stay,
      bare({
        final_diagnosis: "Perforated appendix",
        consultant_name: "Prof. Dr. Alam",
        consultant_designation: "Professor of Surgery",
        bmdc_reg_number: "A-12345",
        presenting_features: ["Pain RIF", "Vomiting"],
        operation_name: "Appendicectomy",
        operation_date: "2026-09-02",
        operation_time: "10:30",
        surgeon_name: "Dr. Alam",
        assistant_surgeon_1: "Dr. Bari",
        baby_sex: "MALE",
        baby_weight_kg: 3.2,
        baby_apgar_score: "8/10",
        medications_schedule: [{ name: "Tab. X", dosage: 2 as unknown as string }],
        rest_duration: "৭",
        followup_instructions: "Come back in a week",
        discharge_advice: "ignored",
      }),
      NOW,
    );
    expect(f).toMatchObject({
      consultantDoctorName: "Prof. Dr. Alam",
      bmdcRegNumber: "A-12345",
      finalDiagnosis: "Perforated appendix",
      presentingFeatures: "Pain RIF\nVomiting",
      restDays: "৭",
      followUpInstructions: "Come back in a week",
      operationDetails: { operationName: "Appendicectomy", operationTime: "10:30", surgeonName: "Dr. Alam", assistantSurgeon1: "Dr. Bari" },
      babyNote: { sex: "MALE", weightKg: "3.2", apgarScore: "8/10", notes: "" },
    });
    expect(f.takeHomeMedications[0]).toMatchObject({ name: "Tab. X", dosage: "2", formulation: "", instructions: "" });
  });
});

describe("folder assembly from the discharge form", () => {
  it("uses what was typed, with the form's fallbacks", () => {
    const form = {
      ...initialDischargeForm("Acute appendicitis"),
      operationName: "Appendicectomy",
      assistantSurgeon2: "Dr. Bari",
      babySex: "FEMALE",
      babyWeightKg: "2.9",
      restDuration: " ",
      heavyWorkRestriction: "",
      presentingComplaints: "Pain\nFever",
      stitchRemovalDate: "2026-09-15",
    };
    form.medicines[1]!.name = "  ";
    const f = folderFromDischargeForm(stay, form, NOW);
    expect(f).toMatchObject({
      draft: false,
      dischargeDateStr: NOW.toISOString(),
      consultantDoctorName: "Dr. Rahman",
      consultantDesignation: "Senior Consultant",
      bmdcRegNumber: "A-XXXXX",
      presentingFeatures: "Pain\nFever",
      restDays: "১৫",
      heavyWorkRestrictionDays: "১ মাস",
      stitchRemovalDate: "2026-09-15",
      operationDetails: { indication: "Acute appendicitis", assistantSurgeons: "Dr. Bari", assistantSurgeon2: "Dr. Bari" },
      babyNote: { sex: "FEMALE", weightKg: "2.9" },
    });
    expect(f.followUpInstructions).toMatch(/^৭ দিন পর/);
    expect(f.takeHomeMedications.map((m) => m.name)).toEqual(["Tab. Cefuroxime (500mg)", "Cap. Esomeprazole (20mg)"]);
    const plain = folderFromDischargeForm(stay, initialDischargeForm("Fever"), NOW);
    expect(plain.operationDetails).toBeUndefined();
    expect(plain.babyNote).toBeUndefined();
  });
});

describe("folder layout", () => {
  it("prints Dhaka dates and 12-hour times, and non-dates as given", () => {
    expect(folderDate("2026-09-01T18:15:00Z")).toBe("02/09/2026");
    expect(folderTime("2026-09-01T18:15:00Z")).toBe("12:15 AM");
    expect(folderTime("2026-09-02T07:05:00Z")).toBe("01:05 PM");
    expect(folderDate("2026-09-15")).toBe("15/09/2026");
    expect(folderTime("2026-09-15")).toBe("");
    expect(folderDate("১০ দিন পর")).toBe("১০ দিন পর");
    expect(folderTime("১০ দিন পর")).toBe("");
    expect(folderDate("")).toBe("");
  });

  it.each([
    ["three parts leave the district to the hospital", { address: "Kashimpur, Sadar PO , Joydebpur" }, ["Kashimpur", "Sadar PO", "Joydebpur", "Dhaka"]],
    ["four parts fill all", { address: "A,B,C,Gazipur" }, ["A", "B", "C", "Gazipur"]],
    ["given parts stay", { address: "A,B,C,D", village: "V", district: "Khulna" }, ["V", "B", "C", "Khulna"]],
    ["no address", { address: "" }, ["", "", "", "Dhaka"]],
  ])("splits the address: %s", (_, patient, expected) => {
    const p = addressParts({ name: "", patientCode: "", age: null, gender: "", phone: "", guardianName: "", bloodGroup: "", ...patient }, "Dhaka");
    expect([p.village, p.postOffice, p.policeStation, p.district]).toEqual(expected);
  });

  it("fills presenting items a. to d.", () => {
    expect(presentingItems({ presentingFeatures: "1\n2\n\n3\n4\n5\n6", hospitalCourseSummary: "" })).toEqual(["1", "2", "3", "4"]);
    expect(presentingItems({ presentingFeatures: "Only one", hospitalCourseSummary: "x" })).toEqual(["Only one", "—", "—", "—"]);
    expect(presentingItems({ presentingFeatures: " ", hospitalCourseSummary: "Course\nline" })).toEqual(["Course", "line", "—", "—"]);
    expect(presentingItems({ presentingFeatures: "", hospitalCourseSummary: "" })).toEqual([
      "Admitted with chief clinical complaints and acute discomfort.",
      "Vitals assessed, clinical examination completed.",
      "—",
      "—",
    ]);
  });

  it("pads the medicine table to seven rows", () => {
    const med = (name: string, over = {}) => ({ name, formulation: "", dosage: "1+0+1", timing: "", duration: "5 days", instructions: "", ...over });
    const nine = medicineRows(Array.from({ length: 9 }, (_, i) => med(`M${i}`)));
    expect(nine.map((r) => r.kind)).toEqual(Array(9).fill("medicine"));
    const none = medicineRows([]);
    expect(none.map((r) => r.kind)).toEqual(["none", ...Array(7).fill("blank")]);
    expect(none[7]).toEqual({ kind: "blank", number: 7 });
    const two = medicineRows([med("A", { generic: "a-gen", instructions: "At night" }), med("B", { timing: "খাবার পর" })]);
    expect(two.map((r) => ("number" in r ? r.number : 0))).toEqual([1, 2, 3, 4, 5, 6, 7]);
    expect(two[0]).toMatchObject({ form: "Tab", generic: "a-gen", instructions: "At night" });
    expect(two[1]).toMatchObject({ instructions: "খাবার পর" });
    expect(medicineRows([med("C")])[0]).toMatchObject({ instructions: "খাওয়ার পরে সেব্য" });
  });
});
