import type { PatientRow } from "./types";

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
