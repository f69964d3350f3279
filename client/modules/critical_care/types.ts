export const UNIT_TYPES = ["ICU", "ICCU", "CCU", "SICU", "MICU", "PICU"] as const;
export type UnitType = (typeof UNIT_TYPES)[number];

export interface CareUnit {
  id: string;
  unit_name: string;
  unit_type: UnitType;
  floor: string | null;
  total_beds: number;
  daily_charge: number;
  is_active: boolean;
}

export interface VacantBed {
  id: string;
  bed_number: string;
  status: string;
  ward_name: string | null;
  critical_care_unit_id: string | null;
  daily_rate: number | null;
}

export interface LatestVitals {
  spo2: number | null;
  heart_rate: number | null;
  bp: string | null;
  gcs: number | null;
  recorded_at: string;
}

export interface CareAdmission {
  id: string;
  patient_id: string;
  unit_id: string;
  bed_number: string;
  initial_diagnosis: string;
  ventilator_required: boolean;
  admitting_doctor_id: string | null;
  status: string;
  admission_time: string;
  daily_charge: number;
  patient: { id: string; patient_code: string | null; full_name: string | null; phone: string | null; gender: string | null };
  unit: { id: string; unit_name: string; unit_type: UnitType };
  latest_vitals: LatestVitals | null;
  open_alerts: number;
}

export type AlertStatus = "TRIGGERED" | "ACKNOWLEDGED" | "REVIEWED" | "RESOLVED";

export interface CareAlert {
  id: string;
  level: "CRITICAL" | "HIGH";
  alert_text: string;
  status: AlertStatus;
  created_at: string;
}

export interface Vitals {
  systolic_bp: number;
  diastolic_bp: number;
  heart_rate: number;
  spo2: number;
  fio2: number;
  gcs_score: number;
}
