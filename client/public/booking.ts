import { getDhakaDateString, getDhakaWeekday } from "../core/dhaka";
import type { PublicSlot } from "./api";

// The slots of a date are the doctor's sessions on that date's weekday in Dhaka.
export function slotsForDate(slots: readonly PublicSlot[], date: string): PublicSlot[] {
  const weekday = getDhakaWeekday(date);
  return slots.filter((s) => s.day_of_week.trim().toUpperCase() === weekday);
}

// The visitor's pick while it is among the day's slots, else the day's first.
export function chosenSlot(daySlots: readonly PublicSlot[], picked: string): string {
  return daySlots.some((s) => s.id === picked) ? picked : (daySlots[0]?.id ?? "");
}

export function chamberDays(slots: readonly PublicSlot[]): string[] {
  return [...new Set(slots.map((s) => s.day_of_week.trim().toUpperCase()))];
}

export function dhakaToday(now: number = Date.now()): string {
  return getDhakaDateString(now);
}

export function dhakaTomorrow(now: number = Date.now()): string {
  return getDhakaDateString(now + 24 * 60 * 60 * 1000);
}

export function weekdayLabel(weekday: string): string {
  return weekday.charAt(0) + weekday.slice(1).toLowerCase();
}
