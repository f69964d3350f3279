import { callAction, type ActionResult } from "../../core/backend";
import type { IntakeDossier, IntakeOptions, IntakeResult, Patient360, PatientRow } from "./types";

// `countTotal: false` for pickers that show only the first hits: `totalCount` is then null.
// Past 1,000 matches the count stops: `totalCountCapped` then says "at least `totalCount`".
export function searchPatients(args: {
  query?: string;
  page?: number;
  pageSize?: number;
  gender?: string;
  bloodGroup?: string;
  countTotal?: boolean;
}) {
  return callAction<{
    patients: PatientRow[];
    totalCount: number | null;
    totalCountCapped: boolean | null;
    page: number;
    pageSize: number;
  }>("searchPatientsAction", args);
}

export function getPatients(args: { query?: string; limit?: number } = {}) {
  return callAction<{ patients: PatientRow[] }>("getPatientsAction", args);
}

export function getPatientById(patientId: string) {
  return callAction<{ patient: PatientRow }>("getPatientByIdAction", { patientId });
}

export function getPatient360(patientId: string) {
  return callAction<Patient360>("getPatient360Action", { patientId });
}

export function getPatientIntakeDossier(patientId: string) {
  return callAction<IntakeDossier>("getPatientIntakeDossierAction", { patientId });
}

export function getIntakeDropdownOptions() {
  return callAction<IntakeOptions>("getIntakeDropdownOptionsAction", {});
}

// A duplicate stops the intake with `duplicateWarning` beside the error.
export function createUnifiedPatientIntake(args: object): Promise<ActionResult<IntakeResult>> {
  return callAction<IntakeResult>("createUnifiedPatientIntakeAction", args);
}

export function updatePatient(args: object) {
  return callAction<{ patient: PatientRow }>("updatePatientAction", args);
}
