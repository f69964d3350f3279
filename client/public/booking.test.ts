// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { PublicSlot } from "./api";
import { chamberDays, chosenSlot, dhakaToday, dhakaTomorrow, slotsForDate } from "./booking";

const slot = (id: string, day: string): PublicSlot => ({
  id,
  day_of_week: day,
  start_time: "09:00",
  end_time: "13:00",
  max_tokens: 30,
  room_number: "101",
  slot_label: `${day}: 09:00 - 13:00`,
});
const slots = [slot("sat-am", "SATURDAY"), slot("mon", "MONDAY"), slot("sat-pm", " saturday "), slot("mon-2", "MONDAY")];

describe("booking slots", () => {
  it("a Saturday shows only the Saturday slots", () => {
    expect(slotsForDate(slots, "2026-01-03").map((s) => s.id)).toEqual(["sat-am", "sat-pm"]);
  });

  it("keeps the visitor's pick on its day and replaces it with the new day's first when the date changes", () => {
    expect(chosenSlot(slotsForDate(slots, "2026-01-03"), "sat-pm")).toBe("sat-pm");
    expect(chosenSlot(slotsForDate(slots, "2026-01-05"), "sat-pm")).toBe("mon");
    expect(chosenSlot(slotsForDate(slots, "2026-01-06"), "mon")).toBe("");
  });

  it("lists the regular chamber days once each", () => {
    expect(chamberDays(slots)).toEqual(["SATURDAY", "MONDAY"]);
  });

  it("takes today and tomorrow from Dhaka's calendar whatever the machine's zone", () => {
    const lateEvening = Date.parse("2026-01-04T19:30:00Z"); // 01:30 on the 5th in Dhaka
    expect(dhakaToday(lateEvening)).toBe("2026-01-05");
    expect(dhakaTomorrow(lateEvening)).toBe("2026-01-06");
  });
});
