// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { EmergencyVisit } from "./api";
import { bayLabel, cardsByLane, elapsedMinutes, toTriageCard } from "./triage-board";

const now = Date.parse("2026-03-01T10:00:00Z");
const ago = (seconds: number) => new Date(now - seconds * 1000).toISOString();
const visit = (over: Partial<EmergencyVisit>): EmergencyVisit => ({
  id: "9f3c2a10-0000-0000-0000-000000000000",
  visit_number: "ER-260301-0007",
  triage_priority: "RED",
  chief_complaint: "Chest pain",
  admitted_at: ago(300),
  status: "ACTIVE",
  ...over,
});

describe("triage board", () => {
  it.each([
    [20, 1],
    [89, 1],
    [91, 2],
    [0, 1],
    [3600, 60],
  ])("a visit admitted %i s ago shows %i minute(s)", (seconds, minutes) => expect(elapsedMinutes(ago(seconds), now)).toBe(minutes));

  it("counts a visit without an admission time as just arrived", () => {
    expect(elapsedMinutes(null, now)).toBe(1);
  });

  it("fills the card's gaps", () => {
    const card = toTriageCard(visit({ visit_number: null, triage_priority: null, chief_complaint: "" }), now);
    expect(card.uhid).toBe("EMR-9f3c");
    expect(card.triagePriority).toBe("YELLOW");
    expect(card.chiefComplaint).toBe("Emergency triage intake");
    expect(card.elapsedMinutes).toBe(5);
    expect(card.arrivedAt).toMatch(/^\d{2}:\d{2}$/);
  });

  it("compares priorities without regard to case, keeps the order read and leaves others out", () => {
    const cards = [
      visit({ id: "a", triage_priority: "red" }),
      visit({ id: "b", triage_priority: " Green " }),
      visit({ id: "c", triage_priority: "RED" }),
      visit({ id: "d", triage_priority: null }),
      visit({ id: "e", triage_priority: "BLUE" }),
    ].map((v) => toTriageCard(v, now));
    const lanes = cardsByLane(cards);
    expect(lanes.RED.map((c) => c.id)).toEqual(["a", "c"]);
    expect(lanes.YELLOW.map((c) => c.id)).toEqual(["d"]);
    expect(lanes.GREEN.map((c) => c.id)).toEqual(["b"]);
  });

  it.each([
    [{ visit_number: "ER-260301-0007" }, "Bay 7"],
    [{ visit_number: "ER-260301-0012" }, "Bay 12"],
    [{ visit_number: null, id: "0a000000" }, "Bay 11"],
  ])("bay of %j is %s", (over, bay) => expect(bayLabel(visit(over))).toBe(bay));
});
