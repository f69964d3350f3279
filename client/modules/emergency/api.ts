import { callAction } from "../../core/backend/actions";
import type { Disposition, EmergencyVisit, Triage } from "./types";

// The casualty desk's actions, typed.

export const getEmergencyCases = () => callAction<EmergencyVisit[]>("getEmergencyCasesAction");

export const registerEmergency = (input: { triagePriority: Triage; chiefComplaint: string; unknownPatientName?: string }) =>
  callAction<{ visit: EmergencyVisit; patientId: string }>("registerEmergencyEncounterAction", input);

export const closeEmergencyVisit = (visitId: string, disposition: Disposition, notes: string) =>
  callAction<{ visitId: string }>("closeEmergencyVisitAction", { visitId, disposition, notes });
