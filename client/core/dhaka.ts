type DateInput = Date | string | number;

const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;
const WEEKDAYS = ["SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"];
const DHAKA_OFFSET_MS = 6 * 60 * 60 * 1000;

// Bangladesh keeps UTC+06:00 all year, so Dhaka's calendar is UTC's shifted by six hours.
function dhakaShifted(value: DateInput): Date {
  const date = typeof value === "string" && DATE_ONLY.test(value) ? new Date(`${value}T12:00:00+06:00`) : new Date(value);
  return new Date(date.getTime() + DHAKA_OFFSET_MS);
}

export function getDhakaDateString(value: DateInput = Date.now()): string {
  const d = dhakaShifted(value);
  if (Number.isNaN(d.getTime())) return "";
  return d.toISOString().slice(0, 10);
}

export function getDhakaWeekday(value: DateInput = Date.now()): string {
  const d = dhakaShifted(value);
  if (Number.isNaN(d.getTime())) return "";
  return WEEKDAYS[d.getUTCDay()] ?? "";
}
