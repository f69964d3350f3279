import type { DischargeFolderData, FolderMedicine, FolderPatient } from "./discharge-folder-data";

// How the folder's values are laid out on its pages: dates, the address parts, the presenting
// lines and the medicine table's rows.

const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;
const TABLE_ROWS = 7;

const dhakaParts = (format: Intl.DateTimeFormat, at: Date) =>
  Object.fromEntries(format.formatToParts(at).map((p) => [p.type, p.value])) as Record<string, string>;

const dateFormat = new Intl.DateTimeFormat("en-GB", { day: "2-digit", month: "2-digit", year: "numeric", timeZone: "Asia/Dhaka" });
const timeFormat = new Intl.DateTimeFormat("en-US", { hour: "numeric", minute: "2-digit", hour12: true, timeZone: "Asia/Dhaka" });

function instant(value: string): Date | null {
  if (!value) return null;
  const at = new Date(DATE_ONLY.test(value) ? `${value}T12:00:00+06:00` : value);
  return Number.isNaN(at.getTime()) ? null : at;
}

// "dd/mm/yyyy" in Dhaka; a value that is not a date ("১০ দিন পর") prints as given.
export function folderDate(value: string): string {
  const at = instant(value);
  if (!at) return value;
  const p = dhakaParts(dateFormat, at);
  return `${p.day}/${p.month}/${p.year}`;
}

// "hh:mm AM" in Dhaka, hour 0 as 12; nothing for a value without a time of day.
export function folderTime(value: string): string {
  if (DATE_ONLY.test(value)) return "";
  const at = instant(value);
  if (!at) return "";
  const p = dhakaParts(timeFormat, at);
  return `${(p.hour ?? "").padStart(2, "0")}:${p.minute} ${(p.dayPeriod ?? "").toUpperCase()}`;
}

export interface AddressParts {
  village: string;
  postOffice: string;
  policeStation: string;
  district: string;
}

// Missing parts come from the comma-separated address, in order; the district last of all from
// the hospital's own.
export function addressParts(patient: FolderPatient, hospitalDistrict: string): AddressParts {
  const given = [patient.village, patient.postOffice, patient.policeStation, patient.district].map((v) => (v ?? "").trim());
  const split = patient.address && given.some((v) => !v) ? patient.address.split(",").map((p) => p.trim()) : [];
  const [village, postOffice, policeStation, district] = given.map((v, i) => v || split[i] || "");
  return { village: village!, postOffice: postOffice!, policeStation: policeStation!, district: district || hospitalDistrict };
}

// Items a. to d. from the presenting features, else the hospital course.
export function presentingItems(folder: Pick<DischargeFolderData, "presentingFeatures" | "hospitalCourseSummary">): string[] {
  const source = folder.presentingFeatures.trim() ? folder.presentingFeatures : folder.hospitalCourseSummary;
  const lines = source
    .split("\n")
    .map((l) => l.trim())
    .filter(Boolean);
  const [first, second, third, fourth] = lines;
  return [
    first ?? "Admitted with chief clinical complaints and acute discomfort.",
    second ?? (first ? "—" : "Vitals assessed, clinical examination completed."),
    third ?? "—",
    fourth ?? "—",
  ];
}

export type MedicineRow =
  | { kind: "medicine"; number: number; name: string; generic?: string; form: string; dosage: string; duration: string; instructions: string }
  | { kind: "none" }
  | { kind: "blank"; number: number };

// One row per medicine, then numbered blank rows up to seven; with none, the no-medication row
// and seven blank rows.
export function medicineRows(medicines: FolderMedicine[]): MedicineRow[] {
  const filled: MedicineRow[] = medicines.map((m, i) => ({
    kind: "medicine",
    number: i + 1,
    name: m.name,
    ...(m.generic ? { generic: m.generic } : {}),
    form: m.formulation || "Tab",
    dosage: m.dosage,
    duration: m.duration,
    instructions: m.instructions || m.timing || "খাওয়ার পরে সেব্য",
  }));
  if (filled.length === 0) {
    return [{ kind: "none" }, ...Array.from({ length: TABLE_ROWS }, (_, i): MedicineRow => ({ kind: "blank", number: i + 1 }))];
  }
  const blanks = Array.from({ length: Math.max(0, TABLE_ROWS - filled.length) }, (_, i): MedicineRow => ({
    kind: "blank",
    number: filled.length + i + 1,
  }));
  return [...filled, ...blanks];
}
