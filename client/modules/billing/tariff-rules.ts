import type { Tone } from "../../core/ui/Badge";
import { matchesStatus, type StatusFilter } from "../../core/ui/status-filter";
import type { HospitalServiceTariff } from "./types";

// What the tariff manager decides before anything reaches the service.

export const HOSPITAL_TARIFF_CATEGORIES = [
  { code: "CONSULTATION", label: "Doctor Consultation", tone: "primary" },
  { code: "IPD_BED", label: "IPD Bed & Cabin", tone: "info" },
  { code: "ADMISSION", label: "Admission & Registration", tone: "neutral" },
  { code: "CRITICAL_CARE", label: "ICU / CCU Critical Care", tone: "danger" },
  { code: "OT_SURGERY", label: "Operation Theatre (OT)", tone: "warning" },
  { code: "PROCEDURE", label: "Clinical Procedures", tone: "success" },
  { code: "MISC", label: "Miscellaneous Services", tone: "neutral" },
] as const satisfies readonly { code: string; label: string; tone: Tone }[];

// Any code the list does not know shows as Miscellaneous.
export function tariffCategory(code: string | null | undefined): (typeof HOSPITAL_TARIFF_CATEGORIES)[number] {
  return HOSPITAL_TARIFF_CATEGORIES.find((c) => c.code === code) ?? HOSPITAL_TARIFF_CATEGORIES[6];
}

export interface TariffFilters {
  search: string;
  category: string; // "ALL" or a category code
  status: StatusFilter;
}

export function filterTariffs(tariffs: readonly HospitalServiceTariff[], f: TariffFilters): HospitalServiceTariff[] {
  const q = f.search.trim().toLowerCase();
  return tariffs.filter(
    (t) =>
      (!q || [t.service_name, t.service_code, t.description].some((v) => (v ?? "").toLowerCase().includes(q))) &&
      (f.category === "ALL" || t.category === f.category) &&
      matchesStatus(t.is_active, f.status),
  );
}

export interface TariffForm {
  serviceName: string;
  category: string;
  price: string;
  serviceCode: string;
  unit: string;
  description: string;
  isActive: boolean;
}

export const EMPTY_TARIFF_FORM: TariffForm = {
  serviceName: "",
  category: "CONSULTATION",
  price: "",
  serviceCode: "",
  unit: "Per Service",
  description: "",
  isActive: true,
};

export const tariffForm = (t: HospitalServiceTariff): TariffForm => ({
  serviceName: t.service_name,
  category: t.category,
  price: String(t.price),
  serviceCode: t.service_code,
  unit: t.unit || "Per Service",
  description: t.description ?? "",
  isActive: t.is_active,
});

// The refusal the page shows, or null when the form can be saved.
export function tariffFormProblem(form: TariffForm): string | null {
  if (form.serviceName.trim() === "") return "Service name is required.";
  const price = Number(form.price);
  if (form.price.trim() === "" || !Number.isFinite(price) || price < 0) return "Please enter a valid price (>= 0).";
  return null;
}
