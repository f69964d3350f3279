import type { PublicQueueEntry } from "./api";

export type BoardStatus = "CALLED" | "IN_ROOM" | "WAITING";

export interface BoardEntry {
  id: string;
  doctor_name: string;
  token_number: number;
  called_at: string | null;
  room_number: string;
  department: string;
  status: BoardStatus;
}

export interface BoardView {
  nowCalling: BoardEntry | null;
  inConsultation: BoardEntry[];
  waiting: BoardEntry[];
}

export const STALE_AFTER_SECONDS = 30;
export const RELOAD_AFTER_SECONDS = 180;

export function toBoardEntry(e: PublicQueueEntry): BoardEntry {
  return {
    id: e.id,
    doctor_name: e.doctor_name,
    token_number: e.token_number,
    called_at: e.called_at,
    room_number: e.room_number || "Room 101",
    department: "General OPD",
    status: e.status === "calling" ? "CALLED" : e.status === "serving" ? "IN_ROOM" : "WAITING",
  };
}

// At most 1 + 4 + 8 tokens ever reach the screen, in the order the service returned them.
export function boardView(entries: readonly BoardEntry[]): BoardView {
  const inRoom = entries.filter((e) => e.status === "IN_ROOM");
  return {
    nowCalling: entries.find((e) => e.status === "CALLED") ?? inRoom[0] ?? null,
    inConsultation: inRoom.slice(0, 4),
    waiting: entries.filter((e) => e.status === "WAITING").slice(0, 8),
  };
}

// A call is announced once, when its entry first becomes the shown one. The entry is
// remembered even while the chime is off, so switching the chime on later replays nothing.
// Entries, not token numbers, are compared: two chambers may each call their own #3.
export function announce(remembered: string | null, nowCalling: BoardEntry | null, chimeOn: boolean): { remembered: string | null; play: boolean } {
  if (!nowCalling || nowCalling.id === remembered) return { remembered, play: false };
  return { remembered: nowCalling.id, play: chimeOn };
}

export function secondsSince(since: number, now: number): number {
  return Math.max(0, Math.floor((now - since) / 1000));
}
