import { callAction } from "../../core/backend/actions";
import type { Doctor, DoctorSchedule, Patient, Prescription, QueueEntry, QueueStatus } from "./types";

// The outpatient actions, typed; every screen of this folder reaches the service through here.

export const getDoctors = () => callAction<{ doctors: Doctor[] }>("getDoctorsAction");

export const getDoctorSchedules = (doctorId: string) =>
  callAction<{ schedules: DoctorSchedule[] }>("getDoctorSchedulesAction", { doctorId });

export interface NewDoctor {
  fullName: string;
  specialization: string;
  bmdcRegNumber: string;
  roomNumber: string;
  consultationFee: number;
}
export const createDoctor = (input: NewDoctor) => callAction<{ doctor: Doctor }>("createDoctorAction", input);

export interface NewSchedule {
  doctorId: string;
  dayOfWeek: number;
  startTime: string;
  endTime: string;
  maxPatients: number;
  roomNumber: string;
  isPublished: boolean;
}
export const createDoctorSchedule = (input: NewSchedule) =>
  callAction<{ schedule: DoctorSchedule }>("createDoctorScheduleAction", input);

// The newest registered patients: the pickers of the token desk and the prescription pad.
export const getRecentPatients = () =>
  callAction<{ patients: Patient[] }>("searchPatientsAction", { page: 1, pageSize: 50 });

export const getPatientById = (patientId: string) => callAction<{ patient: Patient }>("getPatientByIdAction", { patientId });

export const getLiveQueue = (doctorId?: string) =>
  callAction<{ queue: QueueEntry[] }>("getLiveWaitingQueueAction", doctorId ? { doctorId } : {});

export const updateQueueStatus = (queueId: string, status: QueueStatus) =>
  callAction<{ updated: boolean }>("updateQueueStatusAction", { queueId, status });

export interface BookingResult {
  tokenNumber: number;
  appointment: { id: string; doctor: { full_name: string; room_number: string } };
}
export const bookAppointment = (input: { patientId: string; doctorId: string; source: "WALKIN"; notes?: string; requestId: string }) =>
  callAction<BookingResult>("bookAppointmentAction", input);

export const registerOpdEncounter = (input: { patientId: string; doctorId?: string; chiefComplaint: string }) =>
  callAction<{ visit: { id: string } }>("registerOpdEncounterAction", input);

export const recordVitals = (input: { visitId: string } & Record<string, number | string>) =>
  callAction<{ vitals: unknown }>("recordVitalsAction", input);

export const createClinicalNote = (input: { patientId: string; visitId: string; noteType: string; noteContent: string }) =>
  callAction<{ note: unknown }>("createClinicalNoteAction", input);

export const getPrescriptions = (options: { limit?: number; patientId?: string } = {}) =>
  callAction<{ prescriptions: Prescription[] }>("getPrescriptionsAction", options);

export interface NewPrescriptionItem {
  medicineName: string;
  dosagePattern: string;
  duration: string;
  mealInstruction: string;
}
export interface NewPrescription {
  requestId: string;
  doctorId: string;
  patientId: string;
  diagnosis: string;
  items: NewPrescriptionItem[];
  chiefComplaints?: string;
  clinicalFindings?: string;
  generalAdvice?: string;
  followupDate?: string;
}
export const createPrescription = (input: NewPrescription) =>
  callAction<{ prescription: Prescription }>("createPrescriptionAction", input);
