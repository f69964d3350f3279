// The one line of visiting hours printed on each doctor's card.
export interface PublicScheduleRow {
  day_of_week?: string | null;
  start_time?: string | null;
  end_time?: string | null;
  is_active?: boolean | null;
}

const WEEK_FROM_SATURDAY: Record<string, number> = { sat: 1, sun: 2, mon: 3, tue: 4, wed: 5, thu: 6, fri: 7 };

// "13:05" -> "01:05 PM"; a text whose hour is not a number stays as it is.
export function formatClockTime(text: string): string {
  const [hourText = "", minutes] = text.split(":");
  const hour = Number.parseInt(hourText, 10);
  if (Number.isNaN(hour)) return text;
  const twelve = hour % 12 === 0 ? 12 : hour % 12;
  return `${String(twelve).padStart(2, "0")}:${minutes || "00"} ${hour < 12 ? "AM" : "PM"}`;
}

function windowOf(row: PublicScheduleRow): string {
  const start = row.start_time?.trim();
  const end = row.end_time?.trim();
  if (!start || !end) return "TBD";
  return `${formatClockTime(start.slice(0, 5))} - ${formatClockTime(end.slice(0, 5))}`;
}

function dayRank(day: string): number {
  return WEEK_FROM_SATURDAY[day.toLowerCase()] ?? 8;
}

export function visitingHoursText(schedules: readonly PublicScheduleRow[]): string {
  const active = schedules.filter((s) => s.is_active !== false);
  if (active.length === 0) return "Schedule on request";
  // A Map keeps the windows in the order their first session came.
  const groups = new Map<string, string[]>();
  for (const row of active) {
    const window = windowOf(row);
    const day = (row.day_of_week ?? "").trim().slice(0, 3).toUpperCase();
    const days = groups.get(window) ?? [];
    if (!days.includes(day)) days.push(day);
    groups.set(window, days);
  }
  return [...groups]
    .map(([window, days]) => `${[...days].sort((a, b) => dayRank(a) - dayRank(b)).join(", ")} (${window})`)
    .join("; ");
}
