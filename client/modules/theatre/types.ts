export interface OtRoom {
  id: string;
  room_number: string;
  room_name: string;
  is_major_ot: boolean;
  status: "AVAILABLE" | "IN_SURGERY" | "STERILIZING";
}

export type BookingStatus = "SCHEDULED" | "IN_SURGERY" | "COMPLETED" | "CANCELLED";

export interface OtBooking {
  id: string;
  procedure_name: string;
  anesthesia_type: string;
  scheduled_start: string;
  scheduled_end: string;
  ot_charge: number;
  status: BookingStatus;
  ot_room: { id: string; room_number: string; room_name: string } | null;
  lead_surgeon: { id: string; full_name: string; specialization: string | null } | null;
  patient: { id: string; patient_code: string | null; full_name: string | null; phone: string | null } | null;
}

export interface ActiveVisit {
  id: string;
  visit_number: string;
  patient_id: string;
  visit_type: string;
  patient: { id: string; patient_code: string | null; full_name: string | null };
}

export interface DaycareAdmission {
  id: string;
  admission_number: string;
  procedure_name: string;
  admitted_at: string;
  status: string;
  patients: { full_name: string | null; patient_code: string | null } | null;
}
