import { callAction } from "../../core/backend/actions";
import type { AlertStatus, CareAdmission, CareAlert, CareUnit, UnitType, VacantBed, Vitals } from "./types";

// Critical care's actions, typed; every screen of this folder reaches the service through here.

export const getUnits = () => callAction<CareUnit[]>("getCriticalCareUnitsAction");
export const getVacantBeds = (unit_type: UnitType) => callAction<VacantBed[]>("getCriticalCareVacantBedsAction", { unit_type });
export const getAdmissions = (unit_type: UnitType | "ALL") => callAction<CareAdmission[]>("getCriticalCareAdmissionsAction", { unit_type });

export interface AdmissionInput {
  patient_id: string;
  unit_id: string;
  bed_number: string;
  initial_diagnosis: string;
  ventilator_required: boolean;
  requestId: string;
}
export const admitPatient = (input: AdmissionInput) => callAction<CareAdmission>("admitCriticalCarePatientAction", input);

export const recordObservation = (admission_id: string, vitals: Vitals, clinical_notes: string) =>
  callAction<{ alertTriggered: boolean }>("recordCriticalCareObservationAction", { admission_id, ...vitals, clinical_notes });

export const closeAdmission = (admissionId: string, status: "transferred" | "discharged", destination: string) =>
  callAction<{ status: string }>("dischargeCriticalCareAction", { admissionId, status, destination });

export interface UnitInput {
  unit_name: string;
  unit_type: UnitType;
  floor: string;
  total_beds: number;
  daily_charge: number;
}
export const createUnit = (input: UnitInput) => callAction<CareUnit>("createCriticalCareUnitAction", input);
export const updateUnit = (unitId: string, input: UnitInput) => callAction<CareUnit>("updateCriticalCareUnitAction", { unitId, ...input });
export const deleteUnit = (unitId: string) => callAction<{ deleted: boolean; retired: boolean }>("deleteCriticalCareUnitAction", { unitId });
export const addUnitBed = (unitId: string, bed_number: string, daily_rate: number) =>
  callAction<{ id: string; bed_number: string }>("addCriticalCareUnitBedAction", { unitId, bed_number, daily_rate });

export const getAlerts = (admissionId: string) => callAction<CareAlert[]>("getCriticalCareAlertsAction", { admissionId });
export const setAlertStatus = (alertId: string, status: Exclude<AlertStatus, "TRIGGERED">) =>
  callAction<CareAlert>("updateCriticalCareAlertStatusAction", { alertId, status });
