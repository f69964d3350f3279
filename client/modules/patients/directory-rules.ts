import type { PatientRow } from "./types";
import type { RegistryTotal } from "./use-patient-search";

// The page's own quick filter over the loaded list: name or code (any case) or phone.
export function filterDirectory(patients: PatientRow[], typed: string): PatientRow[] {
  const q = typed.trim().toLowerCase();
  if (!q) return patients;
  return patients.filter(
    (p) =>
      (p.full_name ?? "").toLowerCase().includes(q) ||
      (p.patient_code ?? "").toLowerCase().includes(q) ||
      (p.phone ?? "").includes(q),
  );
}

// The loaded matches first, then the registry's further hits, each patient once.
export function mergePatients(first: PatientRow[], more: PatientRow[]): PatientRow[] {
  const seen = new Set(first.map((p) => p.id));
  return [...first, ...more.filter((p) => !seen.has(p.id))];
}

// A patient just registered or admitted goes to the top, replacing an older copy.
export function upsertPatient(patients: PatientRow[], p: PatientRow): PatientRow[] {
  return [p, ...patients.filter((x) => x.id !== p.id)];
}

// The registry's count beside the search box; a count that stopped at its bound reads "1,000+".
export function registryMatchesText(total: RegistryTotal): string {
  const count = `${total.count.toLocaleString("en-US")}${total.capped ? "+" : ""}`;
  return `${count} matching ${total.count === 1 && !total.capped ? "patient" : "patients"} in the registry`;
}
