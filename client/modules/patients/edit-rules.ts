import { isValidNormalizedBDPhone, normalizeBDPhone } from "../../core/phone";
import type { PatientRow } from "./types";

export const EDIT_RELATIONSHIPS = ["Father", "Mother", "Spouse", "Sibling", "Child", "Guardian"];

export interface EditForm {
  fullName: string;
  phone: string;
  alternatePhone: string;
  gender: string;
  dob: string;
  bloodGroup: string;
  maritalStatus: string;
  occupation: string;
  nid: string;
  address: string;
  age: string;
  guardianName: string;
  emergencyName: string;
  emergencyPhone: string;
  emergencyRelation: string;
}

export function editFormFrom(p: PatientRow): EditForm {
  return {
    fullName: p.full_name ?? "",
    phone: p.phone ?? "",
    alternatePhone: p.alternate_phone ?? "",
    gender: p.gender ?? "MALE",
    dob: p.dob ?? "",
    bloodGroup: p.blood_group || "UNKNOWN",
    maritalStatus: p.marital_status ?? "SINGLE",
    occupation: p.occupation ?? "",
    nid: p.nid_or_birth_cert ?? p.nid ?? "",
    address: p.address ?? "",
    age: typeof p.age === "number" ? String(p.age) : "",
    guardianName: p.guardian_name ?? "",
    emergencyName: p.emergency_contact_name ?? "",
    emergencyPhone: p.emergency_contact_phone ?? "",
    emergencyRelation: p.emergency_contact_relation ?? "Guardian",
  };
}

export function validateEdit(f: EditForm): { message: string; field: keyof EditForm } | null {
  if (f.fullName.trim().length < 2)
    return { message: "রোগীর পূর্ণ নাম আবশ্যক (কমপক্ষে ২ অক্ষর)। Full name is required (min 2 characters).", field: "fullName" };
  if (!isValidNormalizedBDPhone(normalizeBDPhone(f.phone.trim())))
    return {
      message: "১১ ডিজিটের সঠিক বাংলাদেশী মোবাইল নম্বর দিন (013/014/015/016/017/018/019)। A valid 11-digit BD mobile number is required.",
      field: "phone",
    };
  const nid = f.nid.replace(/[\s-]/g, "");
  if (nid && !/^(\d{10}|\d{13}|\d{17})$/.test(nid))
    return { message: "জাতীয় পরিচয়পত্র / জন্ম নিবন্ধন নম্বরটি সঠিক নয় (১০, ১৩ বা ১৭ ডিজিট হতে হবে)। Invalid NID/BRN length.", field: "nid" };
  return null;
}

// Trimmed fields; empty optional ones are left out.
export function buildUpdateArgs(patientId: string, f: EditForm): Record<string, unknown> {
  const args: Record<string, unknown> = { patientId };
  for (const [key, value] of Object.entries(f)) {
    const t = value.trim();
    if (!t) continue;
    args[key] = key === "age" ? Number(t) : t;
  }
  if (args.age !== undefined && !Number.isInteger(args.age)) delete args.age;
  return args;
}
