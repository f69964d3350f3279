import { OFFICIAL_DIAGNOSTIC_TESTS, type OfficialDiagnosticTest } from "../diagnostics/official-catalog";
import { DEFAULT_HOSPITAL_SERVICES } from "./default-services";
import type { BillingCatalogEntry, CatalogGroup, HospitalServiceTariff, InvoiceLineCategory } from "./types";

// The billing counter's catalogue: the default services and the official tests, with the
// hospital's own test prices and tariffs laid over them by name.

const includesAny = (text: string, parts: readonly string[]) => parts.some((p) => text.includes(p));

const GROUP_RULES: readonly { group: CatalogGroup; codes: readonly string[]; names: readonly string[] }[] = [
  { group: "BED_CABIN", codes: ["BED", "CABIN", "IPD_BED", "BED_CABIN", "WARD"], names: ["cabin", "ward bed", "bed charge"] },
  {
    group: "CRITICAL_CARE",
    codes: ["CRITICAL_CARE", "ICU", "CCU", "HDU", "NICU", "PICU"],
    names: ["icu bed", "ccu bed", "hdu bed", "nicu bed", "coronary care unit", "intensive care unit", "high dependency unit", "neonatal intensive care"],
  },
  {
    group: "OT_SURGERY",
    codes: ["OT", "OT_SURGERY", "SURGERY", "OPERATION"],
    names: [
      "operation theatre",
      "surgical procedure",
      "major surgical",
      "minor surgical",
      "minor ot",
      "major ot",
      "laparoscopic surgery",
      "caesarean section",
      "c-section",
      "anaesthesia",
      "orthopedic closed reduction",
      "normal vaginal delivery",
    ],
  },
];
const CONSULTATION_CODES = ["CONSULTATION", "DOCTOR", "OPD_VISIT"];
const NOT_A_CONSULTATION = ["investigation", "test", "scan", "x-ray", "usg", "procedure"];
const IMAGING_CODES = ["XRAY", "USG", "ECG", "CT_SCAN", "MRI", "ENDOSCOPY", "IMAGING", "RADIOLOGY"];
const IMAGING_NAMES = ["x-ray", "xray", "usg", "ultrasound", "ultrasono", "ecg", "echocardiog", "ct scan", "mri", "endoscopy", "colonoscopy"];
const EMERGENCY_CODES = ["EMERGENCY", "NURSING", "AMBULANCE", "ADMISSION", "EMERGENCY_NURSING"];
const EMERGENCY_NAMES = ["admission & registration", "ambulance", "dressing & bandaging", "emergency nursing"];
const NURSING_PROCEDURES = ["dressing", "cannula", "catheter", "nebulization", "suction", "injection administration"];

// The first rule that matches decides; what matches none is LAB.
export function classifyServiceGroup(category: string | null | undefined, name: string | null | undefined): CatalogGroup {
  const c = (category ?? "").trim().toUpperCase();
  const n = (name ?? "").trim().toLowerCase();
  for (const rule of GROUP_RULES) if (rule.codes.includes(c) || includesAny(n, rule.names)) return rule.group;
  if ((CONSULTATION_CODES.includes(c) || n.includes("consultation")) && !includesAny(n, NOT_A_CONSULTATION)) return "CONSULTATION";
  if (IMAGING_CODES.includes(c) || includesAny(n, IMAGING_NAMES)) return "IMAGING";
  if (EMERGENCY_CODES.includes(c) || includesAny(n, EMERGENCY_NAMES) || (c === "PROCEDURE" && includesAny(n, NURSING_PROCEDURES)))
    return "EMERGENCY_NURSING";
  return "LAB";
}

const INVOICE_CATEGORY: Readonly<Record<string, InvoiceLineCategory>> = {
  CONSULTATION: "CONSULTATION",
  LAB: "LAB",
  XRAY: "XRAY",
  CT_SCAN: "XRAY",
  MRI: "XRAY",
  USG: "USG",
  ECG: "ECG",
  PHARMACY: "PHARMACY",
  BED: "BED",
  IPD_BED: "BED",
  CRITICAL_CARE: "BED",
  CABIN: "CABIN",
  OT: "OT",
  OT_SURGERY: "OT",
  AMBULANCE: "AMBULANCE",
};

// The invoice line category of a catalogue entry's category; anything unlisted is MISC.
export function toInvoiceCategory(category: string | null | undefined): InvoiceLineCategory {
  return INVOICE_CATEGORY[category ?? ""] ?? "MISC";
}

function officialPlacement(t: OfficialDiagnosticTest): Pick<BillingCatalogEntry, "category" | "group"> {
  const name = t.test_name.toLowerCase();
  if (t.category_code === "XRAY") return { category: "XRAY", group: "IMAGING" };
  if (t.category_code === "USG") return { category: "USG", group: "IMAGING" };
  if (t.test_code === "SPEC_ECG" || name.includes("electrocardiogram") || name.includes("echocardiography"))
    return { category: "ECG", group: "IMAGING" };
  if (t.category_code === "CT_SCAN") return { category: "CT_SCAN", group: "IMAGING" };
  if (t.category_code === "MRI") return { category: "MRI", group: "IMAGING" };
  if (t.category_code === "SPECIAL_DIAG")
    return { category: name.includes("endoscopy") || name.includes("colonoscopy") ? "ENDOSCOPY" : "MISC", group: "IMAGING" };
  return { category: "LAB", group: "LAB" };
}

// The official tests as catalogue entries.
export const OFFICIAL_TEST_SERVICES: readonly BillingCatalogEntry[] = Object.freeze(
  OFFICIAL_DIAGNOSTIC_TESTS.map((t) => ({
    id: `srv-diag-${t.test_code.toLowerCase().replaceAll("_", "-")}`,
    ...officialPlacement(t),
    name: t.test_name,
    price: t.price,
    description: `${t.category_name} (${t.specimen_type === "None" ? "Investigation" : t.specimen_type})`,
    isDatabaseAuthoritative: false,
  })),
);

const plainName = (name: string) => name.trim().toLowerCase();

// What the counter shows until the live prices arrive: the default services, then the official
// tests whose names none of them has.
export const STATIC_BILLING_CATALOG: readonly BillingCatalogEntry[] = Object.freeze(
  (() => {
    const defaults = DEFAULT_HOSPITAL_SERVICES.map((s) => ({ ...s, isDatabaseAuthoritative: false }));
    const taken = new Set(defaults.map((s) => plainName(s.name)));
    return [...defaults, ...OFFICIAL_TEST_SERVICES.filter((e) => !taken.has(plainName(e.name)))];
  })(),
);

// Names that differ only in case, spacing, "-" or "_" are one service.
export function catalogKey(name: string): string {
  return name.trim().toLowerCase().replace(/[\s\-_]+/g, " ");
}

export interface LiveTest {
  id: string;
  test_name: string;
  price?: number | null;
  category_name?: string | null;
  is_active?: boolean;
}

const nonZero = (price: unknown): price is number => typeof price === "number" && Number.isFinite(price) && price !== 0;

function imagingCategory(name: string): string {
  const n = name.toLowerCase();
  if (n.includes("ct scan")) return "CT_SCAN";
  if (n.includes("mri")) return "MRI";
  if (n.includes("usg")) return "USG";
  if (n.includes("x-ray")) return "XRAY";
  return "MISC";
}

// One pass over the static list, then the live tests, then the active tariffs: an entry of the
// same name keeps its place and takes the live price unless that price is 0.
export function buildBillingCatalog(
  liveTests: readonly LiveTest[],
  tariffs: readonly Pick<HospitalServiceTariff, "id" | "service_code" | "service_name" | "category" | "price" | "description" | "is_active">[],
): BillingCatalogEntry[] {
  const entries = new Map<string, BillingCatalogEntry>();
  for (const e of STATIC_BILLING_CATALOG) entries.set(catalogKey(e.name), { ...e, isDatabaseAuthoritative: false });

  for (const t of liveTests) {
    if (t.is_active === false) continue;
    const key = catalogKey(t.test_name);
    const known = entries.get(key);
    const categoryName = t.category_name || "";
    if (known) {
      entries.set(key, {
        ...known,
        price: nonZero(t.price) ? t.price : known.price,
        isDatabaseAuthoritative: true,
        ...(categoryName ? { description: `${known.description ?? ""} (DB: ${categoryName})` } : {}),
      });
      continue;
    }
    const group = classifyServiceGroup(categoryName || "LAB", t.test_name);
    entries.set(key, {
      id: `dyn-lab-${t.id}`,
      category: group === "IMAGING" ? imagingCategory(t.test_name) : "LAB",
      group,
      name: t.test_name,
      price: typeof t.price === "number" && Number.isFinite(t.price) ? t.price : 0,
      description: categoryName ? `${categoryName} laboratory investigation` : "Diagnostic laboratory test",
      isDatabaseAuthoritative: true,
    });
  }

  for (const tariff of tariffs) {
    if (tariff.is_active === false) continue;
    const key = catalogKey(tariff.service_name);
    const group = classifyServiceGroup(tariff.category, tariff.service_name);
    const category = tariff.category || (group === "LAB" ? "LAB" : "MISC");
    const known = entries.get(key);
    if (known) {
      entries.set(key, {
        ...known,
        category,
        group,
        price: nonZero(tariff.price) ? tariff.price : known.price,
        isDatabaseAuthoritative: true,
        ...(tariff.description ? { description: tariff.description } : {}),
      });
      continue;
    }
    entries.set(key, {
      id: `db-${tariff.service_code || tariff.id || key}`,
      category,
      group,
      name: tariff.service_name,
      price: typeof tariff.price === "number" && Number.isFinite(tariff.price) ? tariff.price : 0,
      ...(tariff.description ? { description: tariff.description } : {}),
      isDatabaseAuthoritative: true,
    });
  }
  return [...entries.values()];
}
