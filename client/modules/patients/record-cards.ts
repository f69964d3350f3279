import type { ReactNode } from "react";
import type { PatientRow } from "./types";

// Where a card shows: the Patient 360 page's tabs, the directory's tabs for the selected
// patient, or the intake dossier's sections.
export type RecordCardView = "patient360" | "directory" | "dossier";

// One module's part of a patient's record on screen. A module lists its cards in
// `modules/<area>/patient-record-cards.tsx` (exported as `patientRecordCards`); the pages find
// them there and show each one whose section the service answered.
export interface PatientRecordCard {
  section: string; // the field of getPatient360Action / getPatientIntakeDossierAction it shows
  views: RecordCardView[];
  order: number; // position among the cards, lower first
  label: (data: unknown) => string; // tab label or section heading, e.g. "Prescriptions (3)"
  render: (data: unknown, context: { patient: PatientRow }) => ReactNode;
}

// What the service said about a section: the rows, or why there are none.
export type SectionState = { kind: "shown"; data: unknown } | { kind: "restricted" } | { kind: "unavailable" } | { kind: "absent" };

export interface SectionAnswer {
  restrictedSections?: string[];
  unavailableSections?: string[];
  [field: string]: unknown;
}

export function sectionState(answer: SectionAnswer, section: string): SectionState {
  if (answer.restrictedSections?.includes(section)) return { kind: "restricted" };
  if (answer.unavailableSections?.includes(section)) return { kind: "unavailable" };
  if (!(section in answer)) return { kind: "absent" };
  return { kind: "shown", data: answer[section] };
}

export function cardsFor(all: readonly PatientRecordCard[], view: RecordCardView, answer: SectionAnswer): PatientRecordCard[] {
  return all.filter((c) => c.views.includes(view) && sectionState(answer, c.section).kind !== "absent").sort((a, b) => a.order - b.order);
}

// A page's tabs: a section the reader may not see is no tab at all (the dossier's sections say so).
export function tabCardsFor(all: readonly PatientRecordCard[], view: "patient360" | "directory", answer: SectionAnswer): PatientRecordCard[] {
  return cardsFor(all, view, answer).filter((c) => sectionState(answer, c.section).kind !== "restricted");
}

export function rowsOf<T>(data: unknown): T[] {
  return Array.isArray(data) ? (data as T[]) : [];
}
