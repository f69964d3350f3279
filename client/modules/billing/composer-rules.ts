import type { PatientRow } from "../patients/types";
import { toInvoiceCategory } from "./catalog";
import type { InvoiceLineDraft } from "./composer-money";
import type { BillingCatalogEntry, CatalogGroup, HospitalServiceTariff } from "./types";

// The composer's rules that are not money: catalogue filtering and badges, the patient lookup,
// the lines a doctor or a medicine adds, and the checks before issuing.

export const GROUP_TABS: readonly { id: "ALL" | CatalogGroup; label: string; icon: string }[] = [
  { id: "ALL", label: "সকল সেবা", icon: "🧪" },
  { id: "LAB", label: "ল্যাব ও প্যাথলজি টেস্ট", icon: "🔬" },
  { id: "IMAGING", label: "রেডিওলজি ও ইমেজিং", icon: "🩻" },
  { id: "CONSULTATION", label: "ডাক্তার কনসালটেশন", icon: "🩺" },
  { id: "BED_CABIN", label: "বেড ও কেবিন (IPD)", icon: "🛏️" },
  { id: "CRITICAL_CARE", label: "ICU / CCU / HDU", icon: "🏥" },
  { id: "OT_SURGERY", label: "অপারেশন ও OT", icon: "🔪" },
  { id: "EMERGENCY_NURSING", label: "ইমার্জেন্সি ও নার্সিং", icon: "🚑" },
];

export const LINE_CATEGORIES: readonly { value: string; label: string }[] = [
  { value: "CONSULTATION", label: "Consultation" },
  { value: "LAB", label: "Lab" },
  { value: "XRAY", label: "X-Ray" },
  { value: "USG", label: "USG" },
  { value: "ECG", label: "ECG" },
  { value: "BED", label: "Bed" },
  { value: "CABIN", label: "Cabin" },
  { value: "OT", label: "OT" },
  { value: "PHARMACY", label: "Pharmacy" },
  { value: "AMBULANCE", label: "Ambulance" },
  { value: "MISC", label: "Misc" },
];

export const MEDICINE_FORMS: readonly { value: string; label: string }[] = [
  { value: "Tablet", label: "Tablet (ট্যাবলেট)" },
  { value: "Capsule", label: "Capsule (ক্যাপসুল)" },
  { value: "Syrup", label: "Syrup (সিরাপ)" },
  { value: "Injection", label: "Injection (ইনজেকশন)" },
  { value: "Vial", label: "Vial (ভায়াল)" },
  { value: "Ampoule", label: "Ampoule (অ্যাম্পুল)" },
  { value: "Strip", label: "Strip (পাতা)" },
  { value: "Bottle", label: "Bottle (বোতল)" },
  { value: "Ointment", label: "Ointment (মলম)" },
  { value: "Suspension", label: "Suspension" },
];

const BADGE_BY_CATEGORY: Readonly<Record<string, string>> = {
  CT_SCAN: "CT SCAN",
  MRI: "MRI",
  XRAY: "X-RAY",
  USG: "USG",
  ECG: "ECG",
  ENDOSCOPY: "ENDOSCOPY",
};

export function catalogBadge(entry: Pick<BillingCatalogEntry, "category" | "group">): string {
  const c = (entry.category ?? "").toUpperCase();
  const g = entry.group;
  const named = BADGE_BY_CATEGORY[c];
  if (named) return named;
  if (g === "LAB" || c === "LAB") return "LAB";
  if (g === "CONSULTATION" || c === "CONSULTATION") return "DOCTOR";
  if (g === "BED_CABIN" || ["BED", "CABIN", "IPD_BED"].includes(c)) return "BED/CABIN";
  if (g === "CRITICAL_CARE" || c === "CRITICAL_CARE") return "ICU/CCU";
  if (g === "OT_SURGERY" || ["OT", "OT_SURGERY"].includes(c)) return "OT/SURGERY";
  if (g === "EMERGENCY_NURSING" || ["AMBULANCE", "ADMISSION"].includes(c)) return "EMERGENCY";
  return c || "SERVICE";
}

// A typed search ignores the tab; an empty one filters by the tab's group.
export function filterCatalog(entries: readonly BillingCatalogEntry[], search: string, tab: "ALL" | CatalogGroup): BillingCatalogEntry[] {
  const q = search.trim().toLowerCase();
  if (q) return entries.filter((e) => [e.name, e.category, e.description ?? ""].some((v) => v.toLowerCase().includes(q)));
  return tab === "ALL" ? [...entries] : entries.filter((e) => e.group === tab);
}

export function groupCounts(entries: readonly BillingCatalogEntry[]): Record<"ALL" | CatalogGroup, number> {
  const counts = Object.fromEntries(GROUP_TABS.map((t) => [t.id, 0])) as Record<"ALL" | CatalogGroup, number>;
  counts.ALL = entries.length;
  for (const e of entries) counts[e.group] += 1;
  return counts;
}

// How many of a catalogue entry the bill already holds (by name, any case).
export function quantityOnBill(lines: readonly InvoiceLineDraft[], name: string): number {
  const n = name.trim().toLowerCase();
  return lines.filter((l) => l.itemName.trim().toLowerCase() === n).reduce((sum, l) => sum + l.quantity, 0);
}

export const catalogLine = (entry: BillingCatalogEntry): InvoiceLineDraft => ({
  category: toInvoiceCategory(entry.category),
  itemName: entry.name,
  unitPrice: entry.price,
  quantity: 1,
});

export const CUSTOM_LINE: InvoiceLineDraft = { category: "MISC", itemName: "Custom Medical Service", unitPrice: 100, quantity: 1 };

// A row's name typed to a catalogue name takes that entry's exact name, category and price.
export function renamedLine(line: InvoiceLineDraft, name: string, catalog: readonly BillingCatalogEntry[]): InvoiceLineDraft {
  const n = name.trim().toLowerCase();
  const entry = n ? catalog.find((e) => e.name.toLowerCase() === n) : undefined;
  return entry ? { ...line, ...catalogLine(entry), quantity: line.quantity } : { ...line, itemName: name };
}

export interface ConsultDoctor {
  id: string;
  full_name: string;
  designation?: string | null;
  specialization?: string | null;
  opd_fee?: number | null;
  consultation_fee?: number | null;
}

const positive = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v) && v > 0;

export function doctorFee(doctor: ConsultDoctor, tariffs: readonly Pick<HospitalServiceTariff, "category" | "price" | "is_active">[]): number | null {
  const tariff = tariffs.find((t) => t.is_active !== false && t.category === "CONSULTATION");
  const fee = [doctor.opd_fee, doctor.consultation_fee, tariff?.price].find((v) => v !== null && v !== undefined);
  return positive(fee) ? fee : null;
}

export const doctorTitle = (d: ConsultDoctor) => d.designation || d.specialization || "Consultant";

export function doctorLine(doctor: ConsultDoctor, tariffs: readonly Pick<HospitalServiceTariff, "category" | "price" | "is_active">[]): InvoiceLineDraft | { error: string } {
  const fee = doctorFee(doctor, tariffs);
  if (fee === null)
    return { error: `ডাক্তার ${doctor.full_name}-এর কনসালটেশন ফি ডাটাবেজে কনফিগার করা নেই। অনুগ্রহ করে ট্যারিফ থেকে ফি সেট করুন।` };
  return { category: "CONSULTATION", itemName: `Consultation: ${doctor.full_name} (${doctorTitle(doctor)})`, unitPrice: fee, quantity: 1 };
}

export function medicineLine(name: string, form: string, quantityText: string, rateText: string): InvoiceLineDraft | { error: string } {
  if (!name.trim()) return { error: "ঔষধের নাম প্রদান করুন।" };
  const rate = rateText.trim() === "" ? 0 : Number(rateText);
  if (!Number.isFinite(rate) || rate < 0) return { error: "সঠিক ইউনিট মূল্য দিন।" };
  const quantity = Math.max(1, Math.floor(Number(quantityText)) || 1);
  return { category: "PHARMACY", itemName: `${name.trim()} (${form})`, unitPrice: Math.round(rate * 100) / 100, quantity };
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export type LookupOutcome =
  | { kind: "selected"; patient: PatientRow }
  | { kind: "listed"; patients: PatientRow[]; message: string }
  | { kind: "idOnly"; patientId: string }
  | { kind: "none"; message: string };

export function lookupOutcome(query: string, found: readonly PatientRow[]): LookupOutcome {
  const q = query.trim();
  const lower = q.toLowerCase();
  const exact = found.find((p) => (p.patient_code ?? "").toLowerCase() === lower || p.id.toLowerCase() === lower || p.phone === q);
  if (exact) return { kind: "selected", patient: exact };
  if (found.length === 1) return { kind: "selected", patient: found[0]! };
  if (found.length > 1)
    return {
      kind: "listed",
      patients: [...found],
      message: `একাধিক রোগী পাওয়া গেছে (${found.length} জন)। অনুগ্রহ করে নিচের তালিকা থেকে নির্দিষ্ট রোগীটি নির্বাচন করুন।`,
    };
  if (UUID.test(q)) return { kind: "idOnly", patientId: q };
  return { kind: "none", message: `"${q}" সম্পর্কিত কোনো রোগী পাওয়া যায়নি।` };
}

export const patientLabel = (p: PatientRow) => `${p.full_name} (${p.patient_code || p.registration_serial || ""})`;

export interface IssueState {
  patientId: string;
  patient: PatientRow | null;
  typedAddress: string;
  typedAge: string;
  lines: readonly InvoiceLineDraft[];
  mode: "PERCENT" | "FIXED";
  percent: number;
  fixedPaisa: number;
}

// The record's address and age, else the typed ones; null age when none is usable.
export function billingDemographics(s: Pick<IssueState, "patient" | "typedAddress" | "typedAge">): { address: string; age: number | null } {
  const address = (s.patient?.address || s.typedAddress).trim();
  const recordAge = s.patient?.age;
  const typed = s.typedAge.trim() === "" ? null : Number(s.typedAge);
  const age = recordAge !== null && recordAge !== undefined ? recordAge : typed !== null && Number.isInteger(typed) ? typed : null;
  return { address, age };
}

// The first refusal before issuing, or null. The missing demographics are saved between the
// patient checks and the line checks (by the caller).
export function patientRefusal(s: IssueState): string | null {
  if (!s.patientId || !s.patient) return "অনুগ্রহ করে একজন রোগী নির্বাচন করুন (Please select a patient).";
  if ((s.patient.full_name ?? "").trim().length < 2) return "রোগীর নাম আবশ্যক (Patient name is mandatory).";
  if (!(s.patient.phone ?? "").trim()) return "রোগীর মোবাইল নম্বর আবশ্যক (Patient contact phone is mandatory).";
  const { address, age } = billingDemographics(s);
  if (address.length < 2) return "বিলিংয়ের জন্য রোগীর ঠিকানা প্রদান করা বাধ্যতামূলক (Patient address is mandatory).";
  if (age === null || age < 0) return "বিলিংয়ের জন্য রোগীর বয়স প্রদান করা বাধ্যতামূলক (Patient age is mandatory).";
  return null;
}

export function billRefusal(s: IssueState): string | null {
  if (s.lines.length === 0) return "কমপক্ষে একটি সার্ভিস বা টেস্ট আইটেম যোগ করুন।";
  if (s.mode === "PERCENT" && s.percent > 0 && (s.percent < 5 || s.percent > 60))
    return "ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (বা ০% কোন ছাড় না থাকলে)।";
  if (s.mode === "FIXED" && s.fixedPaisa < 0) return "ডিসকাউন্টের পরিমাণ ঋণাত্মক হতে পারবে না।";
  return null;
}

export function discountReasonText(discountPaisa: number, mode: "PERCENT" | "FIXED", percent: number, reason: string): string {
  if (discountPaisa <= 0) return reason.trim();
  const head = mode === "PERCENT" ? `[Discount: ${percent}%]` : `[Concession: ৳${discountPaisa / 100}]`;
  return `${head} ${reason}`.trim();
}
