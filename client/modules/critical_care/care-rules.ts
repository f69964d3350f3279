import type { AlertStatus, CareAdmission, CareUnit, UnitType, VacantBed } from "./types";

// The page's pure rules: counters, search, the admission dialog's choices.

export function counters(rows: CareAdmission[]) {
  return {
    active: rows.length,
    ventilated: rows.filter((r) => r.ventilator_required).length,
    alerts: rows.reduce((n, r) => n + r.open_alerts, 0),
  };
}

// Case-insensitive part of the patient code, the name or the bed.
export function matchesSearch(row: CareAdmission, text: string): boolean {
  const q = text.trim().toLowerCase();
  if (!q) return true;
  return [row.patient.patient_code, row.patient.full_name, row.bed_number].some((v) => (v ?? "").toLowerCase().includes(q));
}

export function vitalsLine(row: CareAdmission): string {
  const v = row.latest_vitals;
  if (!v) return "Not recorded";
  return `SpO2: ${v.spo2 ?? "-"}% | BP: ${v.bp ?? "-"} | GCS: ${v.gcs ?? "-"}`;
}

// The unit the admission goes to: the chosen type's, else the first one; none when no unit exists.
export function unitFor(units: CareUnit[], type: UnitType): CareUnit | undefined {
  return units.find((u) => u.unit_type === type) ?? units[0];
}

// The type's beds that the unit may take: its own, or unlinked ones of its prefix.
export function bedsFor(unit: CareUnit | undefined, beds: VacantBed[]): VacantBed[] {
  if (!unit) return [];
  return beds.filter((b) => !b.critical_care_unit_id || b.critical_care_unit_id === unit.id);
}

export const customBed = (type: UnitType) => `${type}-01`;

export const ALERT_STEPS: Record<Exclude<AlertStatus, "RESOLVED">, { next: Exclude<AlertStatus, "TRIGGERED">; label: string }> = {
  TRIGGERED: { next: "ACKNOWLEDGED", label: "স্বীকৃতি দিন (Acknowledge)" },
  ACKNOWLEDGED: { next: "REVIEWED", label: "ডাক্তার রিভিউ (Review)" },
  REVIEWED: { next: "RESOLVED", label: "সমাধান সম্পন্ন (Resolve)" },
};

const bnDate = new Intl.DateTimeFormat("bn-BD", { dateStyle: "medium", timeStyle: "short", timeZone: "Asia/Dhaka" });
export const admittedAt = (iso: string) => bnDate.format(new Date(iso));
