import type { EmergencyVisit } from "./api";

export type Lane = "RED" | "YELLOW" | "GREEN";
export const LANES: readonly Lane[] = ["RED", "YELLOW", "GREEN"];

export interface TriageCard {
  id: string;
  uhid: string;
  triagePriority: string;
  chiefComplaint: string;
  arrivedAt: string;
  elapsedMinutes: number;
  assignedBed: string;
}

export function elapsedMinutes(admittedAt: string | null, now: number): number {
  const at = admittedAt ? Date.parse(admittedAt) : Number.NaN;
  const from = Number.isNaN(at) ? now : at;
  return Math.max(1, Math.round((now - from) / 60_000));
}

// No bed is assigned to an emergency visit yet; the bay shown is the visit's arrival serial of
// the day ("ER-260105-0007" is bay 7), stable for as long as the visit is open.
export function bayLabel(visit: Pick<EmergencyVisit, "id" | "visit_number">): string {
  const serial = /(\d+)\s*$/.exec(visit.visit_number ?? "");
  if (serial?.[1]) return `Bay ${Number.parseInt(serial[1], 10)}`;
  return `Bay ${(Number.parseInt(visit.id.slice(0, 2), 16) % 20) + 1 || 1}`;
}

function localClock(at: Date): string {
  return `${String(at.getHours()).padStart(2, "0")}:${String(at.getMinutes()).padStart(2, "0")}`;
}

export function toTriageCard(visit: EmergencyVisit, now: number): TriageCard {
  const admitted = visit.admitted_at ? new Date(visit.admitted_at) : new Date(now);
  return {
    id: visit.id,
    uhid: visit.visit_number || `EMR-${visit.id.slice(0, 4)}`,
    triagePriority: visit.triage_priority || "YELLOW",
    chiefComplaint: visit.chief_complaint || "Emergency triage intake",
    arrivedAt: localClock(Number.isNaN(admitted.getTime()) ? new Date(now) : admitted),
    elapsedMinutes: elapsedMinutes(visit.admitted_at, now),
    assignedBed: bayLabel(visit),
  };
}

// Priorities are compared without regard to case or surrounding blanks: "red" is RED.
export function laneOf(card: TriageCard): Lane | null {
  const p = card.triagePriority.trim().toUpperCase();
  return p === "RED" || p === "YELLOW" || p === "GREEN" ? p : null;
}

export function cardsByLane(cards: readonly TriageCard[]): Record<Lane, TriageCard[]> {
  const lanes: Record<Lane, TriageCard[]> = { RED: [], YELLOW: [], GREEN: [] };
  for (const card of cards) {
    const lane = laneOf(card);
    if (lane) lanes[lane].push(card);
  }
  return lanes;
}
