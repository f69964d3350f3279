import type { NewPrescription } from "./api";

export interface MedicineRow {
  medicineName: string;
  dosagePattern: string;
  duration: string;
}

export interface PrescriptionForm {
  doctorId: string;
  patientId: string;
  diagnosis: string;
  chiefComplaints: string;
  clinicalFindings: string;
  medicines: MedicineRow[];
  generalAdvice: string;
  followupDate: string;
}

export const MEAL_INSTRUCTION = "After meal";

export const newMedicineRow = (): MedicineRow => ({ medicineName: "", dosagePattern: "1+0+1", duration: "7 days" });

export function emptyPrescriptionForm(doctorId = "", patientId = ""): PrescriptionForm {
  return {
    doctorId,
    patientId,
    diagnosis: "",
    chiefComplaints: "",
    clinicalFindings: "",
    medicines: [newMedicineRow()],
    generalAdvice: "",
    followupDate: "",
  };
}

export type PrescriptionRequest = { ok: true; request: NewPrescription } | { ok: false; message: string };

// Rows without a medicine name are dropped; empty optional texts are left out.
export function buildPrescriptionRequest(form: PrescriptionForm, requestId: string): PrescriptionRequest {
  const diagnosis = form.diagnosis.trim();
  if (!form.doctorId || !form.patientId || !diagnosis)
    return { ok: false, message: "Please fill in doctor, patient, and clinical diagnosis." };
  const items = form.medicines
    .filter((row) => row.medicineName.trim() !== "")
    .map((row) => ({
      medicineName: row.medicineName.trim(),
      dosagePattern: row.dosagePattern,
      duration: row.duration,
      mealInstruction: MEAL_INSTRUCTION,
    }));
  if (items.length === 0) return { ok: false, message: "Please enter at least one medicine." };
  const request: NewPrescription = { requestId, doctorId: form.doctorId, patientId: form.patientId, diagnosis, items };
  if (form.chiefComplaints.trim()) request.chiefComplaints = form.chiefComplaints;
  if (form.clinicalFindings.trim()) request.clinicalFindings = form.clinicalFindings;
  if (form.generalAdvice.trim()) request.generalAdvice = form.generalAdvice;
  if (form.followupDate) request.followupDate = form.followupDate;
  return { ok: true, request };
}
