import type { Tone } from "../../core/ui";
import type { Doctor, Patient, QueueStatus } from "./types";

// The first letters of the first two words of the name, as on the roster cards.
export function doctorInitials(fullName: string): string {
  return fullName
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((word) => word.charAt(0).toUpperCase())
    .join("");
}

export function matchesDoctorSearch(doctor: Doctor, text: string): boolean {
  const needle = text.trim().toLowerCase();
  if (!needle) return true;
  return [doctor.full_name, doctor.specialization, doctor.bmdc_reg_number, doctor.department_name].some((field) =>
    (field ?? "").toLowerCase().includes(needle),
  );
}

export const departmentOf = (doctor: Doctor) => doctor.department_name || "General";

export const doctorFilterLabel = (doctor: Doctor) => `${doctor.full_name} (${departmentOf(doctor)})`;

export const doctorDeskLabel = (doctor: Doctor) => `${doctor.full_name} (${departmentOf(doctor)}) - ${doctor.room_number}`;

export const patientOptionLabel = (patient: Patient) =>
  `${patient.patient_code} - ${patient.full_name} (${patient.phone || "—"})`;

export function queueStatusTone(status: QueueStatus): Tone {
  if (status === "IN_ROOM") return "success";
  if (status === "CALLED") return "warning";
  return "info";
}

// Empty, zero or unreadable capacities fall back to the usual 30 tokens; a negative one is
// passed on for the service to refuse.
export function capacityOf(text: string): number {
  const n = Number.parseInt(text, 10);
  return Number.isNaN(n) || n === 0 ? 30 : n;
}

// What the patient would be told. No message is sent from here, and the banner says so.
export function tokenMessage(token: number, doctorName: string, room: string): string {
  return `Velmora Hospital: Token #${token} assigned for ${doctorName} (${room}). Please wait in OPD lobby.`;
}

export function tokenBanner(token: number, phone: string, doctorName: string, room: string): string {
  return `Token #${token} issued. No SMS was sent; the message for ${phone || "the patient"} would read: "${tokenMessage(token, doctorName, room)}"`;
}
