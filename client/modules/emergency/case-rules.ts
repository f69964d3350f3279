import type { EmergencyVisit } from "./types";

// The console's view of an open emergency visit.
export interface CaseCard {
  id: string;
  patientId: string;
  code: string;
  name: string;
  age: string;
  severity: string;
  condition: string;
  time: string;
  assignedDoctor: string;
}

const clock = new Intl.DateTimeFormat("en-US", { hour: "2-digit", minute: "2-digit", timeZone: "Asia/Dhaka" });

export function caseCard(v: EmergencyVisit): CaseCard {
  return {
    id: v.id,
    patientId: v.patient_id,
    code: v.visit_number,
    name: v.patients?.full_name || "Unknown Patient",
    age: v.patients?.age_years != null ? `${v.patients.age_years} Y` : "Unspecified",
    // A visit registered without a colour is treated as the most urgent.
    severity: v.triage_priority || "RED",
    condition: v.chief_complaint || "Casualty Admission",
    time: clock.format(new Date(v.admitted_at ?? v.created_at)),
    assignedDoctor: v.doctor_id ? "Specialist Assigned" : "Emergency On-Duty Officer",
  };
}

export function zoneCounts(cards: CaseCard[]) {
  return {
    red: cards.filter((c) => c.severity === "RED").length,
    yellow: cards.filter((c) => c.severity === "YELLOW").length,
    green: cards.filter((c) => c.severity === "GREEN").length,
  };
}

export const icuLink = (c: CaseCard) =>
  `/app/ipd?${new URLSearchParams({ patientCode: c.code, patientId: c.patientId, target: "ICU" })}`;
export const otLink = (c: CaseCard) => `/app/ot?${new URLSearchParams({ patientCode: c.code, visitId: c.id, emergency: "true" })}`;
