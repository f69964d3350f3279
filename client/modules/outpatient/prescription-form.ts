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

// A version-4 uuid from the random source that every page has; randomUUID needs a secure
// context, which a hospital-network address over plain http is not.
export function newRequestId(): string {
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6]! & 0x0f) | 0x40;
  b[8] = (b[8]! & 0x3f) | 0x80;
  const hex = Array.from(b, (x) => x.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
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
