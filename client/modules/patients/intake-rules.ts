import { calculateAgeFromDOB } from "../../core/format";
import { isValidNormalizedBDPhone, normalizeBDPhone } from "../../core/phone";
import type { BedOption, CabinOption, DoctorOption, IntakeOptions, PatientRow, UnitOption } from "./types";

export type IntakeMode = "NEW" | "EXISTING";
export type Priority = "NORMAL" | "URGENT" | "CRITICAL";

export interface NewPatientForm {
  fullName: string;
  phone: string;
  alternatePhone: string;
  email: string;
  gender: "MALE" | "FEMALE" | "OTHER";
  bloodGroup: string;
  maritalStatus: string;
  occupation: string;
  dob: string;
  nid: string;
  address: string;
  emergencyName: string;
  emergencyRelation: string;
  emergencyPhone: string;
}

export interface ServicesForm {
  opd: { enabled: boolean; departmentId: string; doctorId: string; priority: Priority; chiefComplaint: string };
  ipd: {
    enabled: boolean;
    departmentId: string;
    doctorId: string;
    referralAgentId: string;
    bedId: string;
    cabinId: string;
    provisionalDiagnosis: string;
  };
  criticalCare: {
    enabled: boolean;
    unitId: string;
    bedNumber: string;
    doctorId: string;
    initialDiagnosis: string;
    ventilatorRequired: boolean;
  };
  ot: {
    enabled: boolean;
    roomId: string;
    surgeonId: string;
    anesthesiaType: string;
    procedureName: string;
    scheduledStart: string;
    estimatedCharge: string;
  };
}

export interface ConcessionForm {
  kind: "PERCENT" | "FIXED";
  percentage: string;
  amount: string;
  reason: string;
}

export interface IntakeForm {
  mode: IntakeMode;
  existingPatient: PatientRow | null;
  patient: NewPatientForm;
  encounterAt: string; // Dhaka wall-clock "YYYY-MM-DDTHH:mm"
  concession: ConcessionForm;
  referralAgentId: string;
  services: ServicesForm;
}

export const RELATIONSHIPS = ["Father", "Mother", "Spouse", "Son", "Daughter", "Brother", "Sister", "Guardian", "Other"];
export const BLOOD_GROUPS = ["UNKNOWN", "A+", "A-", "B+", "B-", "AB+", "AB-", "O+", "O-"];
export const MARITAL_STATUSES = ["SINGLE", "MARRIED", "WIDOWED", "DIVORCED"];
export const GENDER_BN: Record<string, string> = { MALE: "পুরুষ", FEMALE: "মহিলা", OTHER: "অন্যান্য" };
const DEFAULT_OT_CHARGE = 6000;
const CRITICAL_CARE_MARKERS = ["ICU", "CCU", "HDU", "SICU", "MICU", "PICU", "NICU"];
const DHAKA_OFFSET_MS = 6 * 60 * 60 * 1000;

// "2026-01-05T15:30": the Dhaka wall clock, as a datetime-local field shows it.
export function dhakaLocalInput(now: number = Date.now()): string {
  return new Date(now + DHAKA_OFFSET_MS).toISOString().slice(0, 16);
}

export function dhakaLocalToIso(local: string): string | null {
  const d = new Date(`${local}:00+06:00`);
  return Number.isNaN(d.getTime()) ? null : d.toISOString();
}

export function emptyPatientForm(): NewPatientForm {
  return {
    fullName: "",
    phone: "",
    alternatePhone: "",
    email: "",
    gender: "MALE",
    bloodGroup: "UNKNOWN",
    maritalStatus: "",
    occupation: "",
    dob: "",
    nid: "",
    address: "",
    emergencyName: "",
    emergencyRelation: "Father",
    emergencyPhone: "",
  };
}

export function emptyServices(now: number = Date.now()): ServicesForm {
  return {
    opd: { enabled: false, departmentId: "", doctorId: "", priority: "NORMAL", chiefComplaint: "" },
    ipd: { enabled: false, departmentId: "", doctorId: "", referralAgentId: "", bedId: "", cabinId: "", provisionalDiagnosis: "" },
    criticalCare: { enabled: false, unitId: "", bedNumber: "", doctorId: "", initialDiagnosis: "", ventilatorRequired: false },
    ot: {
      enabled: false,
      roomId: "",
      surgeonId: "",
      anesthesiaType: "GENERAL",
      procedureName: "Caesarean Section (C-Section)",
      scheduledStart: dhakaLocalInput(now),
      estimatedCharge: String(DEFAULT_OT_CHARGE),
    },
  };
}

export function emptyIntakeForm(mode: IntakeMode = "NEW", patient: PatientRow | null = null, now: number = Date.now()): IntakeForm {
  return {
    mode: patient ? "EXISTING" : mode,
    existingPatient: patient,
    patient: emptyPatientForm(),
    encounterAt: dhakaLocalInput(now),
    concession: { kind: "PERCENT", percentage: "", amount: "", reason: "" },
    referralAgentId: "",
    services: emptyServices(now),
  };
}

export function isVacant(status: string | null | undefined): boolean {
  const s = (status ?? "").toUpperCase();
  return s === "VACANT" || s === "AVAILABLE";
}

export function eligibleCriticalCareBeds(unit: UnitOption | undefined, beds: BedOption[]): BedOption[] {
  if (!unit) return [];
  const markers = [unit.unit_type, unit.unit_name, ...CRITICAL_CARE_MARKERS].filter(Boolean).map((m) => m.toUpperCase());
  return beds.filter((b) => {
    if (!isVacant(b.status)) return false;
    if (b.critical_care_unit_id) return b.critical_care_unit_id === unit.id;
    const label = `${b.ward_name ?? ""} ${b.bed_number}`.toUpperCase();
    return markers.some((m) => label.includes(m));
  });
}

// Empty choices take the first entry of each list; run when a card is turned on and again
// when the lists finish loading.
export function applyServiceDefaults(s: ServicesForm, o: IntakeOptions): ServicesForm {
  const firstDept = o.departments[0]?.id ?? "";
  const firstDoctor = o.doctors[0]?.id ?? "";
  const next: ServicesForm = {
    opd: { ...s.opd },
    ipd: { ...s.ipd },
    criticalCare: { ...s.criticalCare },
    ot: { ...s.ot },
  };
  if (next.opd.enabled) {
    next.opd.departmentId ||= firstDept;
    next.opd.doctorId ||= firstDoctor;
  }
  if (next.ipd.enabled) {
    if (!next.ipd.bedId && !next.ipd.cabinId) {
      const bed = o.beds.find((b) => isVacant(b.status));
      const cabin = o.cabins.find((c) => isVacant(c.status));
      if (bed) next.ipd.bedId = bed.id;
      else if (cabin) next.ipd.cabinId = cabin.id;
    }
    next.ipd.departmentId ||= firstDept;
    next.ipd.doctorId ||= firstDoctor;
  }
  if (next.criticalCare.enabled) {
    next.criticalCare.unitId ||= o.units[0]?.id ?? "";
    if (!next.criticalCare.bedNumber) {
      const unit = o.units.find((u) => u.id === next.criticalCare.unitId);
      next.criticalCare.bedNumber = eligibleCriticalCareBeds(unit, o.beds)[0]?.bed_number ?? "";
    }
    next.criticalCare.doctorId ||= firstDoctor;
  }
  if (next.ot.enabled) {
    next.ot.roomId ||= o.otRooms[0]?.id ?? "";
    next.ot.surgeonId ||= firstDoctor;
  }
  return next;
}

function amount(text: string): number {
  const n = Number(text);
  return Number.isFinite(n) ? n : 0;
}

export interface ChargePreview {
  total: number;
  chips: { service: string; amount: number }[];
}

export function chargePreview(s: ServicesForm, o: IntakeOptions): ChargePreview {
  const chips: { service: string; amount: number }[] = [];
  if (s.opd.enabled) chips.push({ service: "OPD", amount: o.doctors.find((d) => d.id === s.opd.doctorId)?.opd_fee ?? 0 });
  if (s.ipd.enabled) {
    const bed = o.beds.find((b) => b.id === s.ipd.bedId);
    const cabin = o.cabins.find((c) => c.id === s.ipd.cabinId);
    chips.push({ service: "IPD", amount: bed?.daily_rate ?? cabin?.daily_rate ?? 0 });
  }
  if (s.criticalCare.enabled)
    chips.push({ service: "Critical Care", amount: o.units.find((u) => u.id === s.criticalCare.unitId)?.daily_charge ?? 0 });
  if (s.ot.enabled) chips.push({ service: "OT", amount: s.ot.estimatedCharge.trim() ? amount(s.ot.estimatedCharge) : DEFAULT_OT_CHARGE });
  return { total: chips.reduce((sum, c) => sum + c.amount, 0), chips };
}

export function anyService(s: ServicesForm): boolean {
  return s.opd.enabled || s.ipd.enabled || s.criticalCare.enabled || s.ot.enabled;
}

export interface Discount {
  amount: number;
  percentage: number;
  reason: string | undefined;
}

export function admissionDiscount(c: ConcessionForm, previewTotal: number): Discount {
  const typed = c.reason.trim();
  if (c.kind === "PERCENT") {
    const pct = amount(c.percentage);
    const value = previewTotal > 0 && pct > 0 ? Math.round((previewTotal * pct) / 100) : 0;
    const reason = value > 0 ? `[Admission Discount: ${pct}%] ${typed}`.trim() : typed || undefined;
    return { amount: value, percentage: pct > 0 ? pct : 0, reason };
  }
  const value = Math.round(amount(c.amount));
  const reason = value > 0 ? `[Admission Concession: ৳${value}] ${typed}`.trim() : typed || undefined;
  return { amount: value, percentage: 0, reason };
}

export interface FormProblem {
  message: string;
  field: string;
}

function patientChecks(form: IntakeForm, existingText: string): FormProblem | null {
  if (form.mode === "EXISTING") return form.existingPatient ? null : { message: existingText, field: "existingSearch" };
  const p = form.patient;
  if (p.fullName.trim().length < 2)
    return { message: "রোগীর পূর্ণ নাম আবশ্যক (কমপক্ষে ২ অক্ষর) / Patient full name is required.", field: "fullName" };
  if (!p.phone.trim()) return { message: "রোগীর মোবাইল নম্বর আবশ্যক / Patient primary phone is required.", field: "phone" };
  if (!isValidNormalizedBDPhone(normalizeBDPhone(p.phone)))
    return { message: "সঠিক ১১ ডিজিটের মোবাইল নম্বর দিন (যেমন: 01712345678) / Valid 11-digit mobile number required.", field: "phone" };
  return null;
}

// The checks of the submit button, in order; a critical-care bed that is not eligible is
// replaced by the first eligible one (returned in `services`).
export function validateIntake(
  form: IntakeForm,
  options: IntakeOptions,
  optionsLoading: boolean,
): { problem: FormProblem | null; services: ServicesForm } {
  let services = form.services;
  const fail = (message: string, field: string) => ({ problem: { message, field }, services });
  const p = patientChecks(form, "অনুগ্রহ করে বিদ্যমান রোগী অনুসন্ধান করে নির্বাচন করুন (Please select an existing patient).");
  if (p) return { problem: p, services };
  const ipd = services.ipd;
  if (ipd.enabled) {
    const anyFree = options.beds.some((b) => isVacant(b.status)) || options.cabins.some((c) => isVacant(c.status));
    if (!ipd.bedId && !ipd.cabinId && !anyFree)
      return fail(
        "আইপিডি ভর্তির জন্য বর্তমানে কোনো বেড বা কেবিন খালি নেই। আইপিডি বাদ দিয়ে শুধু রোগী নিবন্ধন করতে নিচের বোতাম চাপুন।",
        "ipdBed",
      );
    if (ipd.bedId && ipd.cabinId)
      return fail("বেড অথবা কেবিনের যেকোনো একটি নির্বাচন করুন, উভয়টি নয় (Select either IPD bed OR cabin, not both).", "ipdBed");
  }
  const cc = services.criticalCare;
  if (cc.enabled) {
    if (optionsLoading)
      return fail("ক্রিটিক্যাল কেয়ারের তথ্য লোড হচ্ছে, অনুগ্রহ করে অপেক্ষা করুন... (Loading Critical Care options, please wait...)", "ccUnit");
    const unit = options.units.find((u) => u.id === cc.unitId);
    if (!unit) return fail("ক্রিটিক্যাল কেয়ারের জন্য একটি ইউনিট নির্বাচন করুন (Please select a Critical Care unit).", "ccUnit");
    const eligible = eligibleCriticalCareBeds(unit, options.beds);
    if (!eligible.some((b) => b.bed_number === cc.bedNumber)) {
      if (!eligible[0])
        return fail(
          "Selected Critical Care unit-এর কোনো vacant bed নেই (No vacant bed available). অন্য কোনো ইউনিট নির্বাচন করুন অথবা সাধারণ IPD অ্যাডমিশন ব্যবহার করুন।",
          "ccBed",
        );
      services = { ...services, criticalCare: { ...cc, bedNumber: eligible[0].bed_number } };
    }
  }
  const c = form.concession;
  if (c.kind === "PERCENT") {
    const pct = amount(c.percentage);
    if (pct > 0 && (pct < 5 || pct > 60))
      return fail("অ্যাডমিশন ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (Admission discount percentage must be between 5% and 60%).", "discount");
  } else if (amount(c.amount) < 0) {
    return fail("অ্যাডমিশন ডিসকাউন্ট ঋণাত্মক হতে পারবে না।", "discount");
  }
  return { problem: null, services };
}

// "Register Patient Only": the patient checks alone.
export function validatePatientOnly(form: IntakeForm): FormProblem | null {
  return patientChecks(form, "অনুগ্রহ করে বিদ্যমান রোগী নির্বাচন করুন / Please select an existing patient.");
}

// The last look before sending.
export function concessionProblem(c: ConcessionForm): string | null {
  if (c.kind === "PERCENT") {
    const pct = amount(c.percentage);
    if (pct > 0 && (pct < 5 || pct > 60)) return "অনুমোদিত অ্যাডমিশন ডিসকাউন্ট শতকরা সীমা ৫% থেকে ৬০% এর মধ্যে হতে হবে।";
  } else if (amount(c.amount) < 0) {
    return "অ্যাডমিশন ডিসকাউন্ট এর পরিমাণ ধনাত্মক হতে হবে।";
  }
  return null;
}

function trimmedFields(p: NewPatientForm): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, value] of Object.entries(p)) {
    const t = value.trim();
    if (t) out[key] = t;
  }
  if (out.nid) out.nid_or_birth_cert = out.nid;
  return out;
}

const orNull = (v: string) => (v.trim() ? v.trim() : null);

export function buildIntakeArgs(form: IntakeForm, services: ServicesForm, options: IntakeOptions, bypassDuplicateWarning: boolean) {
  const discount = admissionDiscount(form.concession, chargePreview(services, options).total);
  const s = services;
  return {
    existingPatientId: form.mode === "EXISTING" ? (form.existingPatient?.id ?? null) : null,
    encounterAt: dhakaLocalToIso(form.encounterAt),
    referralAgentId: orNull(form.referralAgentId) ?? orNull(s.ipd.enabled ? s.ipd.referralAgentId : ""),
    admissionDiscountAmount: discount.amount,
    admissionDiscountPercent: discount.percentage,
    admissionDiscountPercentage: discount.percentage,
    admissionDiscountReason: discount.reason ?? null,
    patient: form.mode === "NEW" ? trimmedFields(form.patient) : undefined,
    services: {
      opd: {
        ...s.opd,
        departmentId: orNull(s.opd.departmentId),
        doctorId: orNull(s.opd.doctorId),
        chiefComplaint: orNull(s.opd.chiefComplaint),
      },
      ipd: { ...s.ipd, bedId: orNull(s.ipd.bedId), cabinId: orNull(s.ipd.cabinId) },
      criticalCare: { ...s.criticalCare, unitId: orNull(s.criticalCare.unitId), bedNumber: orNull(s.criticalCare.bedNumber) },
      ot: {
        ...s.ot,
        estimatedCharge: s.ot.estimatedCharge.trim() ? amount(s.ot.estimatedCharge) : DEFAULT_OT_CHARGE,
        scheduledStart: dhakaLocalToIso(s.ot.scheduledStart),
      },
    },
    bypassDuplicateWarning,
  };
}

export function withoutServices(s: ServicesForm): ServicesForm {
  return {
    opd: { ...s.opd, enabled: false },
    ipd: { ...s.ipd, enabled: false },
    criticalCare: { ...s.criticalCare, enabled: false },
    ot: { ...s.ot, enabled: false },
  };
}

export function submitLabel(mode: IntakeMode, withServices: boolean): string {
  if (mode === "NEW")
    return withServices ? "নিবন্ধন ও ভর্তি সম্পন্ন করুন (Register & Create Admissions)" : "রোগী নিবন্ধন করুন (Register Patient)";
  return withServices ? "ভর্তি ও সেবা নিশ্চিত করুন (Admit / Create Services)" : "রোগী নিশ্চিত করুন (Confirm Patient)";
}

export function ageLabel(p: Pick<PatientRow, "dob" | "age">): string {
  if (p.dob) return `${calculateAgeFromDOB(p.dob)} Yrs`;
  return typeof p.age === "number" ? `${p.age} Yrs` : "Age N/A";
}

export function patientChoiceLabel(p: Pick<PatientRow, "patient_code" | "full_name">): string {
  return `${p.patient_code} • ${p.full_name}`;
}

export function doctorFeeLabel(doctor: DoctorOption | undefined): string {
  return doctor && typeof doctor.opd_fee === "number" ? `Fee ${doctor.opd_fee} BDT` : "Consultation";
}

export function bedOrCabinLabel(s: ServicesForm, beds: BedOption[], cabins: CabinOption[]): string {
  return beds.find((b) => b.id === s.ipd.bedId)?.bed_number ?? cabins.find((c) => c.id === s.ipd.cabinId)?.cabin_number ?? "Bed / Cabin";
}

export function criticalCareCardLabel(s: ServicesForm, units: UnitOption[]): string {
  const unit = units.find((u) => u.id === s.criticalCare.unitId);
  return unit ? `${unit.unit_type} • ${unit.daily_charge} BDT/day` : "ICU / CCU / HDU";
}

export function otCardLabel(s: ServicesForm): string {
  const procedure = s.ot.procedureName.trim();
  if (!procedure) return "Surgery / Procedure";
  const charge = s.ot.estimatedCharge.trim() ? amount(s.ot.estimatedCharge) : DEFAULT_OT_CHARGE;
  return `${procedure.slice(0, 15)} • ৳${charge}`;
}

export const ANESTHESIA_TYPES = ["GENERAL", "SPINAL", "EPIDURAL", "LOCAL", "SEDATION"];
