// @vitest-environment node
import { describe, expect, it } from "vitest";
import { formatClockTime, visitingHoursText, type PublicScheduleRow } from "./visiting-hours";

const row = (day: string, start: string | null, end: string | null, is_active?: boolean | null): PublicScheduleRow => ({
  day_of_week: day,
  start_time: start,
  end_time: end,
  ...(is_active === undefined ? {} : { is_active }),
});

describe("visiting hours text", () => {
  it.each([
    ["groups days by window, Saturday first, on a 12-hour clock",
      [row("MONDAY", "09:00", "13:00"), row("FRIDAY", "16:00", "20:00"), row("SATURDAY", "09:00", "13:00")],
      "SAT, MON (09:00 AM - 01:00 PM); FRI (04:00 PM - 08:00 PM)"],
    ["keeps windows in the order of their first session",
      [row("FRIDAY", "16:00", "20:00"), row("SATURDAY", "09:00", "13:00")],
      "FRI (04:00 PM - 08:00 PM); SAT (09:00 AM - 01:00 PM)"],
    ["names a day once however often it repeats, and reads seconds away",
      [row("sunday", "10:00:00", "12:30:00"), row(" Sunday ", "10:00", "12:30"), row("TUESDAY", "10:00", "12:30")],
      "SUN, TUE (10:00 AM - 12:30 PM)"],
    ["puts an unknown day last", [row("HOLIDAY", "08:00", "09:00"), row("THURSDAY", "08:00", "09:00")],
      "THU, HOL (08:00 AM - 09:00 AM)"],
    ["says TBD when a time is missing", [row("WEDNESDAY", "09:00", null)], "WED (TBD)"],
    ["counts a missing flag as active and leaves inactive sessions out",
      [row("MONDAY", "09:00", "10:00", null), row("TUESDAY", "09:00", "10:00", false)], "MON (09:00 AM - 10:00 AM)"],
    ["asks for a schedule when every session is inactive", [row("MONDAY", "09:00", "10:00", false)], "Schedule on request"],
    ["asks for a schedule when there is none", [], "Schedule on request"],
  ])("%s", (_what, rows, text) => expect(visitingHoursText(rows)).toBe(text));

  it.each([
    ["00:15", "12:15 AM"],
    ["12:00", "12:00 PM"],
    ["23:59", "11:59 PM"],
    ["9:30", "09:30 AM"],
    ["7", "07:00 AM"],
    ["noon", "noon"],
  ])("%s reads %s", (time, text) => expect(formatClockTime(time)).toBe(text));
});
