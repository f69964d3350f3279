import type { Admission, BedChanges, CabinChanges, NewBed, NewCabin, OperationalStatus } from "./api";
import type { Bed, Cabin } from "./types";

// What the board's forms send, and the defaults they fall back to.

// A typed rate; empty, zero or not a number gives the form's default.
export function rateOr(text: string, fallback: number): number {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) && value !== 0 ? value : fallback;
}

export const BED_CATEGORIES = [
  { value: "General Bed", label: "General Bed (সাধারণ)" },
  { value: "Post-Op Bed", label: "Post-Op (পোস্ট অপারেটিভ)" },
  { value: "Pediatric Bed", label: "Pediatric (শিশু)" },
  { value: "ICU High-Dependency", label: "ICU High-Dependency" },
];

export const NEW_CABIN_TYPES = [
  { value: "AC_DELUXE", label: "AC Deluxe (এসি ডিলাক্স)" },
  { value: "VIP_SUITE", label: "VIP Suite (ভিআইপি সুইট)" },
  { value: "NON_AC_STANDARD", label: "Non-AC Standard (নন-এসি)" },
];

export const EDIT_CABIN_TYPES = [
  { value: "AC_DELUXE", label: "AC Deluxe Cabin" },
  { value: "NON_AC_STANDARD", label: "Non-AC Standard Cabin" },
  { value: "VIP_SUITE", label: "VIP Suite" },
];

export const STATUS_CHOICES: { value: OperationalStatus; label: string }[] = [
  { value: "VACANT", label: "🟢 VACANT (খালি / ভর্তির উপযুক্ত)" },
  { value: "CLEANING", label: "🟡 CLEANING (হাউসকিপিং ক্লিনিং)" },
  { value: "MAINTENANCE", label: "⚙️ MAINTENANCE (মেরামত / বন্ধ)" },
];

export const ADMISSION_TYPES = [
  { value: "IPD Admission", label: "IPD Admission (সাধারণ ভর্তি)" },
  { value: "Emergency IPD", label: "Emergency IPD (জরুরি ভর্তি)" },
  { value: "Post-Operative", label: "Post-Operative (অপারেশন পরবর্তী)" },
  { value: "Observation Daycare", label: "Daycare Observation" },
];

export const DEFAULT_CONSULTANT = "Dr. Inpatient Consultant";

export interface BedDraft {
  number: string;
  wardId: string;
  category: string;
  rate: string;
}

export function newBedPayload(d: BedDraft): NewBed | { error: string } {
  const number = d.number.trim();
  if (!number) return { error: "বেড নম্বর প্রদান করুন (যেমন: MW-105)" };
  return { bed_number: number, ...(d.wardId ? { ward_id: d.wardId } : {}), daily_rate: rateOr(d.rate, 500), bed_type: d.category };
}

export interface CabinDraft {
  number: string;
  type: string;
  floor: string;
  rate: string;
  amenities: string;
}

export function newCabinPayload(d: CabinDraft): NewCabin | { error: string } {
  const number = d.number.trim();
  if (!number) return { error: "কেবিন নম্বর প্রদান করুন (যেমন: CAB-505)" };
  return {
    cabin_number: number,
    cabin_type: d.type,
    floor_number: d.floor.trim() || "5th Floor",
    daily_rate: rateOr(d.rate, 2500),
    amenities: d.amenities.trim(),
  };
}

// The edit dialog's status starts at the unit's state when it is cleaning or maintenance.
export function editStatusDefault(state: string): OperationalStatus {
  return state === "CLEANING" || state === "MAINTENANCE" ? state : "VACANT";
}

export interface EditDraft {
  number: string;
  wardId: string;
  rate: string;
  status: OperationalStatus;
  cabinType: string;
  floor: string;
  amenities: string;
}

export function bedEditDraft(bed: Bed): EditDraft {
  return {
    number: bed.bed_number,
    wardId: bed.ward_id === "unassigned" ? "" : bed.ward_id,
    rate: String(bed.daily_rate ?? 500),
    status: editStatusDefault(bed.status),
    cabinType: "",
    floor: "",
    amenities: "",
  };
}

export function cabinEditDraft(cabin: Cabin): EditDraft {
  return {
    number: cabin.cabin_number,
    wardId: "",
    rate: String(cabin.daily_rate ?? 2500),
    status: editStatusDefault(cabin.status),
    cabinType: cabin.cabin_type,
    floor: cabin.floor_number,
    amenities: cabin.amenities,
  };
}

// An occupied unit keeps its state: no status is sent for it.
export function bedChanges(bed: Bed, d: EditDraft, occupied: boolean): BedChanges | { error: string } {
  const number = d.number.trim();
  if (!number) return { error: "বেড নম্বর প্রদান করুন" };
  return {
    bedId: bed.id,
    bed_number: number,
    ...(d.wardId ? { ward_id: d.wardId } : {}),
    daily_rate: rateOr(d.rate, 500),
    ...(occupied ? {} : { status: d.status }),
  };
}

export function cabinChanges(cabin: Cabin, d: EditDraft, occupied: boolean): CabinChanges | { error: string } {
  const number = d.number.trim();
  if (!number) return { error: "কেবিন নম্বর প্রদান করুন" };
  return {
    cabinId: cabin.id,
    cabin_number: number,
    cabin_type: d.cabinType,
    floor_number: d.floor.trim() || cabin.floor_number,
    daily_rate: rateOr(d.rate, 2500),
    amenities: d.amenities.trim(),
    ...(occupied ? {} : { status: d.status }),
  };
}

export interface AdmissionDraft {
  patientId: string;
  admissionType: string;
  doctorName: string;
  reason: string;
  charge: string;
}

export function admissionPayload(d: AdmissionDraft, requestId: string): Admission | { error: string } {
  if (!d.patientId) return { error: "অনুগ্রহ করে একজন রোগী নির্বাচন করুন" };
  return {
    patientId: d.patientId,
    dailyCharge: rateOr(d.charge, 600),
    admissionType: d.admissionType,
    admissionReason: d.reason.trim(),
    doctorName: d.doctorName.trim(),
    requestId,
  };
}
