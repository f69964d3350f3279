import { describe, expect, it } from "vitest";
import { dhakaInstant, slotText } from "./slot-rules";

describe("theatre slots", () => {
  it("reads the form's date and times as Dhaka time, whatever the computer's zone", () => {
    expect(dhakaInstant("2030-01-05", "09:00")).toBe("2030-01-05T03:00:00.000Z");
    expect(dhakaInstant("2030-01-05", "02:30")).toBe("2030-01-04T20:30:00.000Z");
    expect(slotText("2030-01-04T20:30:00Z", "2030-01-04T22:00:00Z")).toBe("05 Jan 2030, 02:30 AM – 04:00 AM");
  });
});
