import type { Doctor } from "../outpatient/types";
import type { Medicine } from "./types";

// The five-part discharge form: its presets, and the arguments the service receives.

export const DISCHARGE_TYPES = [
  { value: "NORMAL", label: "Normal / Recovered" },
  { value: "DOR", label: "Discharged on Request (DOR)" },
  { value: "LAMA", label: "Left Against Medical Advice (LAMA)" },
  { value: "REFERRED", label: "Referred to Higher Center" },
  { value: "DECEASED", label: "Deceased / Expired" },
];

export const CONDITIONS = [
  { value: "STABLE", label: "Stable / Hemodynamically Stable" },
  { value: "IMPROVED", label: "Improved / Afebrile" },
  { value: "CRITICAL", label: "Critical / Under Observation" },
  { value: "EXPIRED", label: "Deceased / Expired" },
];

export const BABY_SEXES = [
  { value: "MALE", label: "Male (পুত্র)" },
  { value: "FEMALE", label: "Female (কন্যা)" },
];

export const FORMULATIONS = ["Tab.", "Cap.", "Syr.", "Inj.", "Oint.", "Drops"];

export const FOLLOWUP_INSTRUCTIONS = "৭ দিন পর বহির্বিভাগে কনসালট্যান্ট ডাক্তারের সাথে দেখা করবেন।";

export const newMedicine = (): Medicine => ({
  formulation: "Tab.",
  name: "",
  dosage: "1+0+1",
  timing: "খাবার পর",
  duration: "7 days",
  instructions: "নিয়মিত খাবেন",
});

const PRESET_MEDICINES: Medicine[] = [
  { formulation: "Tab.", name: "Tab. Cefuroxime (500mg)", dosage: "1+0+1", timing: "খাবার পর", duration: "7 days", instructions: "নিয়মিত খাবেন" },
  { formulation: "Tab.", name: "Tab. Paracetamol (500mg)", dosage: "1+1+1", timing: "ভরা পেটে", duration: "5 days", instructions: "ব্যথা বা জ্বর হলে" },
  { formulation: "Cap.", name: "Cap. Esomeprazole (20mg)", dosage: "1+0+1", timing: "খাবার ৩০ মিনিট আগে", duration: "14 days", instructions: "খালি পেটে" },
];

export interface DischargeForm {
  consultantDoctorId: string;
  consultantName: string;
  consultantDesignation: string;
  bmdcRegNumber: string;
  dischargeType: string;
  conditionAtDischarge: string;
  finalDiagnosis: string;
  presentingComplaints: string;
  investigationsSummary: string;
  hospitalCourse: string;
  operationName: string;
  indication: string;
  operationDate: string;
  surgeonName: string;
  assistantSurgeon1: string;
  assistantSurgeon2: string;
  anaesthetistName: string;
  anaesthesiaType: string;
  operativeFindings: string;
  babySex: string;
  babyWeightKg: string;
  babyApgarScore: string;
  babyNotes: string;
  medicines: Medicine[];
  restDuration: string;
  heavyWorkRestriction: string;
  stitchRemovalDate: string;
  followupDate: string;
  dischargeAdvice: string;
}

export function initialDischargeForm(provisionalDiagnosis: string): DischargeForm {
  return {
    consultantDoctorId: "",
    consultantName: "",
    consultantDesignation: "",
    bmdcRegNumber: "",
    dischargeType: "NORMAL",
    conditionAtDischarge: "STABLE",
    finalDiagnosis: provisionalDiagnosis,
    presentingComplaints: "",
    investigationsSummary: "",
    hospitalCourse: "",
    operationName: "",
    indication: "",
    operationDate: "",
    surgeonName: "",
    assistantSurgeon1: "",
    assistantSurgeon2: "",
    anaesthetistName: "",
    anaesthesiaType: "",
    operativeFindings: "",
    babySex: "",
    babyWeightKg: "",
    babyApgarScore: "",
    babyNotes: "",
    medicines: PRESET_MEDICINES.map((m) => ({ ...m })),
    restDuration: "১৫",
    heavyWorkRestriction: "১ মাস",
    stitchRemovalDate: "",
    followupDate: "",
    dischargeAdvice: "নিয়মিত ওষুধ সেবন করবেন। পর্যাপ্ত বিশ্রাম নিবেন। ভারী কাজ থেকে বিরত থাকবেন।",
  };
}

// Choosing a consultant fills name, designation and registration number from the record.
export function withConsultant(form: DischargeForm, doctor: Doctor | undefined): DischargeForm {
  if (!doctor) return { ...form, consultantDoctorId: "" };
  return {
    ...form,
    consultantDoctorId: doctor.id,
    consultantName: doctor.full_name,
    consultantDesignation: doctor.designation,
    bmdcRegNumber: doctor.bmdc_reg_number,
  };
}

export type DischargeArgs = Record<string, string | number | string[] | Medicine[] | undefined> & { visitId: string };

// Texts trimmed, blanks left out (the service reads them as absent), rows without a name dropped.
export function dischargeArgs(visitId: string, form: DischargeForm): DischargeArgs {
  const { medicines, presentingComplaints, babyWeightKg, ...texts } = form;
  const args: DischargeArgs = { visitId };
  for (const [key, value] of Object.entries(texts)) {
    const trimmed = value.trim();
    if (trimmed) args[key] = trimmed;
  }
  const weight = babyWeightKg.trim();
  if (weight) args.babyWeightKg = Number(weight);
  args.presentingFeatures = presentingComplaints
    .split("\n")
    .map((line) => line.trim())
    .filter(Boolean);
  args.medicationsSchedule = medicines
    .map((m) => ({ ...m, name: m.name.trim() }))
    .filter((m) => m.name !== "");
  args.followupInstructions = FOLLOWUP_INSTRUCTIONS;
  return args;
}
