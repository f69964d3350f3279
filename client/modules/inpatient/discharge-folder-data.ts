import { dischargeArgs, type DischargeForm } from "../ipd/discharge-form";
import type { DischargeSummary, Inpatient, Medicine } from "../ipd/types";

// What the four-page discharge folder is drawn from, assembled either from the visit's stored
// summary (or its absence: an admitted patient's draft) or from the discharge form just sent.

export interface FolderPatient {
  name: string;
  patientCode: string;
  age: number | null;
  gender: string;
  phone: string;
  address: string;
  guardianName: string;
  bloodGroup: string;
  village?: string;
  postOffice?: string;
  policeStation?: string;
  district?: string;
}

export interface OperationDetails {
  operationName: string;
  operationDate: string;
  operationTime: string;
  indication: string;
  surgeonName: string;
  assistantSurgeons: string;
  assistantSurgeon1: string;
  assistantSurgeon2: string;
  anaesthetistName: string;
  anaesthesiaType: string;
  operativeFindings: string;
}

export interface BabyNote {
  sex: string;
  weightKg: string;
  apgarScore: string;
  notes: string;
}

export interface FolderMedicine {
  name: string;
  generic?: string;
  formulation: string;
  dosage: string;
  timing: string;
  duration: string;
  instructions: string;
}

export interface DischargeFolderData {
  // True while the patient is still admitted: every clinical value is a placeholder.
  draft: boolean;
  admissionNumber: string;
  admissionDateStr: string;
  dischargeDateStr: string;
  admissionTimeStr?: string;
  dischargeTimeStr?: string;
  patient: FolderPatient;
  wardName: string;
  bedNumber: string;
  consultantDoctorName: string;
  consultantDesignation: string;
  bmdcRegNumber: string;
  dutyDoctorName: string;
  admissionDiagnosis: string;
  finalDiagnosis: string;
  hospitalCourseSummary: string;
  presentingFeatures: string;
  investigationsSummary?: string;
  operationDetails?: OperationDetails;
  babyNote?: BabyNote;
  takeHomeMedications: FolderMedicine[];
  stitchRemovalDate: string;
  restDays: string;
  heavyWorkRestrictionDays: string;
  followupDate: string;
  followUpInstructions: string;
}

const REST_DAYS = "১৫";
const HEAVY_WORK = "১ মাস";

export const PLACEHOLDER_MEDICINE: FolderMedicine = {
  name: "Tab. Cefuroxime (500mg)",
  formulation: "Tab.",
  dosage: "1+0+1",
  timing: "খাবার পর",
  duration: "7 days",
  instructions: "নিয়মিত খাবেন",
};

const text = (value: unknown): string => (value === null || value === undefined ? "" : String(value).trim());
const or = (value: unknown, fallback: string): string => text(value) || fallback;

// What both assemblies share: the stay as the console lists it.
function fromStay(inpatient: Inpatient) {
  const bed = text(inpatient.bed_number);
  return {
    admissionNumber: inpatient.visit_number,
    admissionDateStr: inpatient.admitted_at,
    patient: {
      name: text(inpatient.patient_name),
      patientCode: text(inpatient.patient_code),
      age: inpatient.age,
      gender: text(inpatient.gender),
      phone: text(inpatient.phone),
      address: text(inpatient.address),
      guardianName: text(inpatient.guardian_name),
      bloodGroup: text(inpatient.blood_group),
    },
    wardName: or(inpatient.ward_name, "General IPD"),
    bedNumber: bed && bed !== "UNASSIGNED" ? bed : "Bed",
    dutyDoctorName: "Medical Officer on Duty",
    admissionDiagnosis: text(inpatient.provisional_diagnosis),
  };
}

function medicineFromRecord(m: Partial<Record<keyof Medicine | "generic", unknown>>): FolderMedicine {
  const generic = text(m.generic);
  return {
    name: text(m.name),
    ...(generic ? { generic } : {}),
    formulation: text(m.formulation),
    dosage: text(m.dosage),
    timing: text(m.timing),
    duration: text(m.duration),
    instructions: text(m.instructions),
  };
}

export function folderFromSummary(inpatient: Inpatient, summary: DischargeSummary | null, now: Date): DischargeFolderData {
  const stay = fromStay(inpatient);
  const provisional = stay.admissionDiagnosis;
  const viewDoctor = text(inpatient.doctor_name);
  if (!summary) {
    return {
      ...stay,
      draft: true,
      dischargeDateStr: now.toISOString(),
      consultantDoctorName: viewDoctor || "Consultant Physician",
      consultantDesignation: "Attending Consultant",
      bmdcRegNumber: "A-XXXXX",
      finalDiagnosis: provisional,
      hospitalCourseSummary: "Inpatient admission active. Clinical management in progress.",
      presentingFeatures: provisional,
      takeHomeMedications: [{ ...PLACEHOLDER_MEDICINE }],
      stitchRemovalDate: "১০ দিন পর",
      followupDate: "৭ দিন পর",
      restDays: REST_DAYS,
      heavyWorkRestrictionDays: HEAVY_WORK,
      followUpInstructions: "নিয়মিত ওষুধ খাবেন। যেকোনো সমস্যায় হাসপাতালে যোগাযোগ করবেন।",
    };
  }
  const s = summary;
  return {
    ...stay,
    draft: false,
    dischargeDateStr: or(s.created_at, now.toISOString()),
    consultantDoctorName: text(s.consultant_name) || viewDoctor || "Consultant Physician",
    consultantDesignation: or(s.consultant_designation, "Senior Consultant"),
    bmdcRegNumber: or(s.bmdc_reg_number, "A-XXXXX"),
    finalDiagnosis: or(s.final_diagnosis, provisional),
    hospitalCourseSummary: text(s.hospital_course),
    presentingFeatures: (s.presenting_features ?? []).map(text).join("\n"),
    investigationsSummary: text(s.investigations_summary),
    ...(text(s.operation_name)
      ? {
          operationDetails: {
            operationName: text(s.operation_name),
            operationDate: text(s.operation_date),
            operationTime: text(s.operation_time),
            indication: text(s.indication),
            surgeonName: text(s.surgeon_name),
            assistantSurgeons: text(s.assistant_surgeons),
            assistantSurgeon1: text(s.assistant_surgeon_1),
            assistantSurgeon2: text(s.assistant_surgeon_2),
            anaesthetistName: text(s.anaesthetist_name),
            anaesthesiaType: text(s.anaesthesia_type),
            operativeFindings: text(s.operative_findings),
          },
        }
      : {}),
    ...(text(s.baby_sex)
      ? {
          babyNote: {
            sex: text(s.baby_sex),
            weightKg: text(s.baby_weight_kg),
            apgarScore: text(s.baby_apgar_score),
            notes: text(s.baby_notes),
          },
        }
      : {}),
    takeHomeMedications: (s.medications_schedule ?? []).map(medicineFromRecord),
    stitchRemovalDate: text(s.stitch_removal_date),
    followupDate: text(s.followup_date),
    // A reprint shows the rest the doctor prescribed, not the preset.
    restDays: or(s.rest_duration, REST_DAYS),
    heavyWorkRestrictionDays: or(s.heavy_work_restriction, HEAVY_WORK),
    followUpInstructions: text(s.followup_instructions) || text(s.discharge_advice),
  };
}

export function folderFromDischargeForm(inpatient: Inpatient, form: DischargeForm, now: Date): DischargeFolderData {
  const stay = fromStay(inpatient);
  const sent = dischargeArgs(inpatient.id, form);
  const finalDiagnosis = or(form.finalDiagnosis, stay.admissionDiagnosis);
  const assistants = [form.assistantSurgeon1, form.assistantSurgeon2].map(text).filter(Boolean);
  return {
    ...stay,
    draft: false,
    dischargeDateStr: now.toISOString(),
    consultantDoctorName: text(form.consultantName) || text(inpatient.doctor_name) || "Consultant Physician",
    consultantDesignation: or(form.consultantDesignation, "Senior Consultant"),
    bmdcRegNumber: or(form.bmdcRegNumber, "A-XXXXX"),
    finalDiagnosis,
    hospitalCourseSummary: text(form.hospitalCourse),
    presentingFeatures: text(form.presentingComplaints),
    investigationsSummary: text(form.investigationsSummary),
    ...(text(form.operationName)
      ? {
          operationDetails: {
            operationName: text(form.operationName),
            operationDate: text(form.operationDate),
            operationTime: "",
            indication: or(form.indication, finalDiagnosis),
            surgeonName: text(form.surgeonName),
            assistantSurgeons: assistants.join(", "),
            assistantSurgeon1: text(form.assistantSurgeon1),
            assistantSurgeon2: text(form.assistantSurgeon2),
            anaesthetistName: text(form.anaesthetistName),
            anaesthesiaType: text(form.anaesthesiaType),
            operativeFindings: text(form.operativeFindings),
          },
        }
      : {}),
    ...(text(form.babySex)
      ? {
          babyNote: {
            sex: text(form.babySex),
            weightKg: text(form.babyWeightKg),
            apgarScore: text(form.babyApgarScore),
            notes: text(form.babyNotes),
          },
        }
      : {}),
    takeHomeMedications: (sent.medicationsSchedule as Medicine[]).map(medicineFromRecord),
    stitchRemovalDate: text(form.stitchRemovalDate),
    followupDate: text(form.followupDate),
    restDays: or(form.restDuration, REST_DAYS),
    heavyWorkRestrictionDays: or(form.heavyWorkRestriction, HEAVY_WORK),
    followUpInstructions: text(sent.followupInstructions) || text(form.dischargeAdvice),
  };
}
