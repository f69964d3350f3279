export type Triage = "RED" | "YELLOW" | "GREEN";

export interface EmergencyVisit {
  id: string;
  patient_id: string;
  visit_number: string;
  triage_priority: string | null;
  priority: string;
  chief_complaint: string | null;
  doctor_id: string | null;
  admitted_at: string | null;
  created_at: string;
  patients: { id: string; full_name: string | null; age_years: number | null; patient_code: string };
}

export type Disposition = "DISCHARGED_HOME" | "REFERRED_OUT" | "LEFT_AGAINST_ADVICE" | "DIED";
