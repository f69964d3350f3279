import type { Bed, Cabin, Inventory, Unit, Ward } from "./types";

// The occupancy board's rules: which tab a unit belongs to, what it counts as, what a click on
// it opens, and the rates it shows.

export type BoardTab = "all" | "ward" | "cabin" | "icu" | "ccu";

const isCritical = (bed: Bed, kind: "ICU" | "CCU") => bed.bed_number.startsWith(`${kind}-`) || bed.ward?.ward_type === kind;

// A bed is ICU by its number or its ward's type, CCU likewise; the rest are ward beds.
export function bedTab(bed: Bed): "icu" | "ccu" | "ward" {
  if (isCritical(bed, "ICU")) return "icu";
  if (isCritical(bed, "CCU")) return "ccu";
  return "ward";
}

export function tabCounts(inventory: Inventory): Record<BoardTab, number> {
  const counts = { all: inventory.beds.length + inventory.cabins.length, ward: 0, cabin: inventory.cabins.length, icu: 0, ccu: 0 };
  for (const bed of inventory.beds) counts[bedTab(bed)] += 1;
  return counts;
}

// A cabin keeps its state as stored; "AVAILABLE" reads as vacant.
export function cabinIsVacant(cabin: Cabin): boolean {
  return cabin.status === "VACANT" || cabin.status === "AVAILABLE";
}

export interface Counters {
  total: number;
  vacant: number;
  occupied: number;
  cleaning: number;
  maintenance: number;
}

// Over every bed and cabin, whatever the tab.
export function counters(inventory: Inventory): Counters {
  const c: Counters = { total: 0, vacant: 0, occupied: 0, cleaning: 0, maintenance: 0 };
  const states = [
    ...inventory.beds.map((b) => b.status as string),
    ...inventory.cabins.map((cabin) => (cabinIsVacant(cabin) ? "VACANT" : cabin.status)),
  ];
  for (const state of states) {
    c.total += 1;
    if (state === "VACANT") c.vacant += 1;
    else if (state === "OCCUPIED") c.occupied += 1;
    else if (state === "CLEANING") c.cleaning += 1;
    else if (state === "MAINTENANCE") c.maintenance += 1;
  }
  return c;
}

// The ward groups a tab draws (none on the cabin tab).
export function wardsForTab(wards: Ward[], tab: BoardTab): Ward[] {
  const critical = (w: Ward, kind: string) => w.ward_type === kind || w.name.includes(kind);
  switch (tab) {
    case "all":
      return wards;
    case "ward":
      return wards.filter((w) => !["ICU", "CCU", "Cabin"].includes(w.ward_type));
    case "icu":
      return wards.filter((w) => critical(w, "ICU"));
    case "ccu":
      return wards.filter((w) => critical(w, "CCU"));
    case "cabin":
      return [];
  }
}

export function wardCounts(beds: Bed[]): { vacant: number; occupied: number; cleaning: number } {
  return {
    vacant: beds.filter((b) => b.status === "VACANT").length,
    occupied: beds.filter((b) => b.status === "OCCUPIED").length,
    cleaning: beds.filter((b) => b.status === "CLEANING").length,
  };
}

const firstNumber = (...values: (number | null | undefined)[]) => values.find((v) => typeof v === "number") ?? null;

// The type's rate, else the bed's own, else 600.
export const bedRate = (bed: Bed): number => firstNumber(bed.bed_type?.daily_rate, bed.daily_rate) ?? 600;
// The transfer list shows a bed's own rate.
export const bedOwnRate = (bed: Bed): number => firstNumber(bed.daily_rate) ?? 600;
export const cabinRate = (cabin: Cabin, fallback: number): number => firstNumber(cabin.daily_rate) ?? fallback;

// What the admission dialog proposes as the daily charge.
export function admissionRate(unit: Unit): number {
  return unit.kind === "bed" ? bedRate(unit.bed) : cabinRate(unit.cabin, 600);
}

// The occupied-unit panel's tariff.
export function panelRate(unit: Unit): number {
  return unit.kind === "bed" ? bedRate(unit.bed) : cabinRate(unit.cabin, 3500);
}

export const BED_BADGES: Record<string, string> = {
  VACANT: "🟢 VACANT",
  OCCUPIED: "🔴 OCCUPIED",
  CLEANING: "🟡 CLEANING",
  MAINTENANCE: "⚫ MAINT",
};

export function bedBadge(bed: Bed): string {
  return BED_BADGES[bed.status] ?? BED_BADGES.VACANT!;
}

// Any state but vacant and occupied shows as cleaning on a cabin.
export function cabinBadge(cabin: Cabin): string {
  if (cabinIsVacant(cabin)) return "🟢 VACANT";
  return cabin.status === "OCCUPIED" ? "🔴 OCCUPIED" : "🟡 CLEANING";
}

export type CardAction = "admit" | "panel" | "housekeeping";

export function unitState(unit: Unit): string {
  if (unit.kind === "bed") return unit.bed.status;
  return cabinIsVacant(unit.cabin) ? "VACANT" : unit.cabin.status;
}

// A vacant unit admits, an occupied one opens its panel, any other goes to housekeeping.
export function cardAction(unit: Unit): CardAction {
  const state = unitState(unit);
  if (state === "VACANT") return "admit";
  return state === "OCCUPIED" ? "panel" : "housekeeping";
}

export const unitId = (unit: Unit) => (unit.kind === "bed" ? unit.bed.id : unit.cabin.id);
export const unitNumber = (unit: Unit) => (unit.kind === "bed" ? unit.bed.bed_number : unit.cabin.cabin_number);
export const unitAssignment = (unit: Unit) => (unit.kind === "bed" ? unit.bed.current_assignment : unit.cabin.current_assignment);
export const unitArg = (unit: Unit) => (unit.kind === "bed" ? { bedId: unit.bed.id } : { cabinId: unit.cabin.id });

// "MW-105 — Male Ward" or "Cabin CAB-505 (Floor 5th Floor)": the admission dialog's subtitle.
export function unitPlace(unit: Unit): string {
  if (unit.kind === "bed") return `${unit.bed.bed_number} — ${unit.bed.ward?.name || "General Ward"}`;
  return `Cabin ${unit.cabin.cabin_number} (Floor ${unit.cabin.floor_number})`;
}

// Vacant units a patient in `from` can move to.
export function transferTargets(inventory: Inventory, from: Unit): { beds: Bed[]; cabins: Cabin[] } {
  const fromId = unitId(from);
  return {
    beds: inventory.beds.filter((b) => b.status === "VACANT" && b.is_active !== false && b.id !== fromId),
    cabins: inventory.cabins.filter((c) => cabinIsVacant(c) && c.is_active !== false && c.id !== fromId),
  };
}
