// The IPD console's records as the service sends them.

export interface Inpatient {
  id: string; // the visit
  visit_number: string;
  patient_id: string;
  patient_name: string;
  patient_code: string;
  phone: string | null;
  gender: string;
  age: number | null;
  address: string | null;
  guardian_name: string | null;
  blood_group: string | null;
  bed_id: string | null;
  cabin_id: string | null;
  bed_number: string; // "UNASSIGNED" without a unit
  ward_name: string;
  admitted_at: string;
  doctor_name: string;
  provisional_diagnosis: string;
}

export interface ConsoleBed {
  id: string;
  bed_number: string;
  status: string;
  ward_id: string | null;
  ward_name: string;
}

export interface IpdConsole {
  inpatients: Inpatient[];
  beds: ConsoleBed[];
}

export interface ReferralAgent {
  id: string;
  agent_code: string;
  full_name: string;
}

export interface Medicine {
  formulation: string;
  name: string;
  dosage: string;
  timing: string;
  duration: string;
  instructions: string;
}

export interface DischargeSummary {
  id: string;
  visit_id: string;
  created_at: string;
  discharge_type: string;
  condition_at_discharge: string | null;
  final_diagnosis: string;
  consultant_name: string;
  consultant_designation: string | null;
  bmdc_reg_number: string | null;
  hospital_course: string | null;
  presenting_features: string[];
  investigations_summary: string | null;
  operation_name: string | null;
  indication: string | null;
  operation_date: string | null;
  operation_time: string | null;
  surgeon_name: string | null;
  assistant_surgeons: string | null;
  assistant_surgeon_1: string | null;
  assistant_surgeon_2: string | null;
  anaesthetist_name: string | null;
  anaesthesia_type: string | null;
  operative_findings: string | null;
  baby_sex: string | null;
  baby_weight_kg: number | null;
  baby_apgar_score: string | null;
  baby_notes: string | null;
  medications_schedule: Partial<Medicine>[];
  rest_duration: string | null;
  heavy_work_restriction: string | null;
  stitch_removal_date: string | null;
  followup_date: string | null;
  followup_instructions: string | null;
  discharge_advice: string | null;
}
