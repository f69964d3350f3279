// @vitest-environment node
import { describe, expect, it } from "vitest";
import { dhakaClock } from "./dhaka-clock";

describe("dhakaClock", () => {
  it.each([
    ["2026-01-04T18:30:00Z", "12:30 AM", "05 Jan 2026"],
    ["2026-12-15T05:07:00Z", "11:07 AM", "15 Dec 2026"],
    ["2026-06-30T17:59:00Z", "11:59 PM", "30 Jun 2026"],
  ])("%s is %s on %s in Dhaka", (at, time, date) => {
    expect(dhakaClock(new Date(at))).toEqual({ time, date });
  });
});
