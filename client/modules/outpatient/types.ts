// Records as the outpatient actions return them.

export interface Doctor {
  id: string;
  full_name: string;
  specialization: string;
  bmdc_reg_number: string;
  degrees: string;
  designation: string;
  phone: string | null;
  opd_fee: number;
  room_number: string;
  department_id: string | null;
  department_name: string;
}

export interface DoctorSchedule {
  id: string;
  doctor_id: string;
  day_of_week: string;
  start_time: string;
  end_time: string;
  max_tokens: number;
  room_number: string;
  avg_consultation_minutes: number;
}

export interface Patient {
  id: string;
  patient_code: string;
  full_name: string;
  phone: string | null;
  gender: string | null;
}

export type QueueStatus = "WAITING" | "CALLED" | "IN_ROOM" | "COMPLETED" | "SKIPPED";

export interface QueueEntry {
  id: string;
  appointment_id: string;
  doctor_id: string;
  room_number: string;
  token_number: number;
  queue_status: QueueStatus;
  visit_id: string | null;
  patient_id: string | null;
  patient_name: string;
  patient_code: string;
  patient_phone: string;
  doctor_name: string;
  patient: { id: string; patient_code: string; full_name: string; phone: string | null } | null;
  doctor: { id: string; full_name: string; room_number: string } | null;
}

export interface PrescriptionItem {
  id: string;
  medicine_name: string;
  generic_name: string | null;
  dosage_pattern: string;
  duration: string;
  meal_instruction: string;
  special_notes: string | null;
  display_order: number;
}

export interface Prescription {
  id: string;
  prescription_number: string;
  patient_id: string;
  doctor_id: string;
  visit_id: string | null;
  chief_complaints: string | null;
  clinical_findings: string | null;
  diagnosis: string;
  investigation_advice: string | null;
  general_advice: string | null;
  followup_date: string | null;
  created_at: string;
  items: PrescriptionItem[];
  patient: { id: string; patient_code: string; full_name: string; gender: string | null; phone: string | null } | null;
  doctor: {
    id: string;
    full_name: string;
    degrees: string;
    designation: string;
    specialization: string;
    bmdc_reg_number: string;
    room_number: string;
  } | null;
}
