// A `patients` row as the service returns it.
export interface PatientRow {
  id: string;
  patient_code: string;
  registration_serial: string | null;
  full_name: string;
  phone: string | null;
  normalized_phone: string | null;
  alternate_phone: string | null;
  email: string | null;
  gender: "MALE" | "FEMALE" | "OTHER" | null;
  dob: string | null;
  age: number | null;
  blood_group: string;
  marital_status: string | null;
  occupation: string | null;
  nid: string | null;
  nid_or_birth_cert: string | null;
  address: string | null;
  guardian_name: string | null;
  emergency_contact_name: string | null;
  emergency_contact_phone: string | null;
  emergency_contact_relation: string | null;
  is_deleted: boolean;
  is_temporary: boolean;
  is_deceased?: boolean;
  created_at: string;
  updated_at: string;
}

export interface MatchedPatient {
  id: string;
  patient_code: string;
  full_name: string;
  phone: string;
  gender: string;
  dob: string | null;
  matchSignal: string;
}

export interface DuplicateWarning {
  hasDuplicate: boolean;
  confidence: "HIGH" | "MEDIUM" | "LOW" | "NONE";
  reasons: string[];
  matchedPatients: MatchedPatient[];
}

export interface DepartmentOption {
  id: string;
  name: string;
}
export interface DoctorOption {
  id: string;
  full_name: string;
  opd_fee: number | null;
  specialization: string | null;
}
export interface BedOption {
  id: string;
  bed_number: string;
  status: string;
  daily_rate: number;
  ward_name?: string;
  critical_care_unit_id?: string | null;
}
export interface CabinOption {
  id: string;
  cabin_number: string;
  status: string;
  daily_rate: number;
  cabin_type?: string;
}
export interface UnitOption {
  id: string;
  unit_name: string;
  unit_type: string;
  daily_charge: number;
}
export interface OtRoomOption {
  id: string;
  room_number: string;
  room_name: string;
}
export interface ReferralAgentOption {
  id: string;
  agent_code: string;
  full_name: string;
}

export interface IntakeOptions {
  departments: DepartmentOption[];
  doctors: DoctorOption[];
  beds: BedOption[];
  cabins: CabinOption[];
  units: UnitOption[];
  otRooms: OtRoomOption[];
  referralAgents: ReferralAgentOption[];
}

export interface IntakeResult {
  patient: PatientRow;
  episodeId: string;
  episodeNumber: string;
  opdVisitId: string | null;
  opdVisitNumber?: string | null;
  ipdVisitId: string | null;
  ipdAssignmentId: string | null;
  criticalCareAdmissionId: string | null;
  criticalCareVisitId: string | null;
  otBookingId?: string | null;
  encounterAt: string;
}

export interface TimelineEvent {
  id: string;
  date: string;
  type: string;
  title: string;
  description: string;
  performer?: string;
  color: string;
}

// The registry's own fields, then the sections other modules add (see record-cards.ts).
export interface Patient360 {
  patient: PatientRow;
  restrictedSections?: string[];
  unavailableSections?: string[];
  [section: string]: unknown;
  allergies: Record<string, unknown>[];
  alerts: Record<string, unknown>[];
  visits: Record<string, unknown>[];
  vitals: Record<string, unknown>[];
  diagnoses: Record<string, unknown>[];
  notes: Record<string, unknown>[];
  timeline: TimelineEvent[];
}

export interface IntakeDossier {
  patient: PatientRow;
  registrationDetails: { registeredAt: string | null; registrationSerial: string | null; patientCode: string | null };
  concession: {
    episode_number: string;
    opened_at: string;
    referral_agent_id: string | null;
    admission_discount_amount: number;
    admission_discount_percentage: number;
    admission_discount_reason: string | null;
  } | null;
  latestOpdEncounter: {
    id: string;
    visit_number: string;
    admitted_at: string;
    status: string;
    chief_complaint: string | null;
    discharged_at: string | null;
    doctor_name: string | null;
    department_name: string | null;
  } | null;
  latestVitals: Record<string, unknown> | null;
  recentDiagnoses: { id: string; icd_code: string | null; diagnosis_name: string; diagnosis_type: string; recorded_at: string }[];
  restrictedSections?: string[];
  unavailableSections?: string[];
  [section: string]: unknown;
}
