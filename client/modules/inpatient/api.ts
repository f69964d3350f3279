import { callAction } from "../../core/backend/actions";
import type { Bed, Cabin, Inventory } from "./types";

// The bed board's actions, typed; every screen of this folder reaches the service through here.

export const getBedInventory = () => callAction<Inventory>("getBedInventoryAction");

export type OperationalStatus = "VACANT" | "CLEANING" | "MAINTENANCE";
// The answer is the state stored: OCCUPIED when a patient still holds the unit.
export const updateBedStatus = (bedId: string, status: OperationalStatus) =>
  callAction<{ status: string }>("updateBedStatusAction", { bedId, status });
export const updateCabinStatus = (cabinId: string, status: OperationalStatus) =>
  callAction<{ status: string }>("updateCabinStatusAction", { cabinId, status });

export interface NewBed {
  bed_number: string;
  ward_id?: string;
  daily_rate: number;
  bed_type: string;
}
export const addBed = (input: NewBed) => callAction<{ bed: Bed }>("addBedAction", input);

export interface NewCabin {
  cabin_number: string;
  cabin_type: string;
  floor_number: string;
  daily_rate: number;
  amenities: string;
}
export const addCabin = (input: NewCabin) => callAction<{ cabin: Cabin }>("addCabinAction", input);

export interface BedChanges {
  bedId: string;
  bed_number: string;
  ward_id?: string;
  daily_rate: number;
  status?: OperationalStatus;
}
export const updateBed = (input: BedChanges) => callAction<{ bed: Bed }>("updateBedAction", input);

export interface CabinChanges {
  cabinId: string;
  cabin_number: string;
  cabin_type: string;
  floor_number: string;
  daily_rate: number;
  amenities: string;
  status?: OperationalStatus;
}
export const updateCabin = (input: CabinChanges) => callAction<{ cabin: Cabin }>("updateCabinAction", input);

export const deleteBed = (bedId: string) => callAction<{ deleted: boolean; retired: boolean }>("deleteBedAction", { bedId });
export const deleteCabin = (cabinId: string) =>
  callAction<{ deleted: boolean; retired: boolean }>("deleteCabinAction", { cabinId });

// A unit argument: `{bedId}` or `{cabinId}`.
export type UnitArg = { bedId: string } | { cabinId: string };

export interface Admission {
  patientId: string;
  dailyCharge: number;
  admissionType: string;
  admissionReason: string;
  doctorName: string;
  requestId: string;
}
export const admitPatientToBed = (unit: UnitArg, input: Admission) =>
  callAction<{ assignmentId: string; visitId: string }>("admitPatientToBedAction", { ...unit, ...input });

export const vacateBed = (unit: UnitArg, input: { assignmentId: string; dischargeNotes: string; finalDiagnosis: string }) =>
  callAction<{ vacated: boolean }>("vacateBedAction", { ...unit, ...input });

export type TransferSource = { sourceBedId: string } | { sourceCabinId: string };
export type TransferDestination = { destinationBedId: string } | { destinationCabinId: string };
export const transferBed = (
  source: TransferSource,
  destination: TransferDestination,
  input: { reason: string; doctorName: string; requestId: string },
) => callAction<{ newAssignmentId: string; transferId: string }>("transferBedAction", { ...source, ...destination, ...input });
