import { callAction } from "../../core/backend/actions";
import type { Doctor } from "../outpatient/types";
import type { DischargeArgs } from "./discharge-form";
import type { DischargeSummary, IpdConsole, ReferralAgent } from "./types";

// The IPD console's actions, typed; every screen of this folder reaches the service through here.

export const getIpdConsole = () => callAction<IpdConsole>("getIpdConsoleAction");
export const getDoctors = () => callAction<{ doctors: Doctor[] }>("getDoctorsAction");
export const getReferralAgents = () => callAction<{ referralAgents: ReferralAgent[] }>("getIntakeDropdownOptionsAction");

export interface AdmissionArgs {
  patientId: string; // an id or a patient code, as typed
  bedId?: string;
  referralAgentId?: string;
  provisionalDiagnosis: string;
  requestId: string;
}
export const createIpdAdmission = (args: AdmissionArgs) =>
  callAction<{ visit: { id: string; visit_number: string } }>("createIpdAdmissionAction", args);

export interface TransferArgs {
  visitId: string;
  patientId: string;
  fromBedId?: string;
  toBedId: string;
  reason: string;
  requestId: string;
}
export const transferPatient = (args: TransferArgs) => callAction<{ transferId: string }>("transferPatientAction", args);

export const dischargePatient = (args: DischargeArgs) =>
  callAction<{ dischargeSummary: DischargeSummary }>("dischargePatientAction", args);

export const getDischargeSummary = (visitId: string) =>
  callAction<{ summary: DischargeSummary }>("getDischargeSummaryAction", { visitId });
