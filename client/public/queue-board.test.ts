// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { PublicQueueEntry } from "./api";
import { announce, boardView, secondsSince, toBoardEntry, type BoardEntry } from "./queue-board";

let next = 0;
const entry = (status: string, token: number, over: Partial<PublicQueueEntry> = {}): BoardEntry =>
  toBoardEntry({ id: `q${++next}`, doctor_name: "Dr. Farhana Rahman", room_number: "101", token_number: token, status, called_at: null, ...over });

// What a board does on each successful poll: show, then maybe chime.
function run(polls: BoardEntry[][], chimeAt: (poll: number) => boolean) {
  let remembered: string | null = null;
  return polls.map((entries, i) => {
    const view = boardView(entries);
    const step = announce(remembered, view.nowCalling, chimeAt(i));
    remembered = step.remembered;
    return { shown: view.nowCalling?.token_number ?? null, chimed: step.play };
  });
}

describe("queue board entries", () => {
  it.each([
    ["calling", "CALLED"],
    ["serving", "IN_ROOM"],
    ["waiting", "WAITING"],
    ["done", "WAITING"],
  ])("public status %s shows as %s", (status, board) => expect(entry(status, 1).status).toBe(board));

  it("fills an empty room and always says General OPD", () => {
    const e = entry("waiting", 4, { room_number: "" });
    expect(e.room_number).toBe("Room 101");
    expect(e.department).toBe("General OPD");
  });
});

describe("queue board rules", () => {
  it("of two CALLED entries shows and announces the first, the second only once the first has left CALLED", () => {
    const first = entry("calling", 7);
    const second = entry("calling", 9);
    const firstInRoom = { ...first, status: "IN_ROOM" as const };
    expect(run([[first, second], [first, second], [firstInRoom, second]], () => true)).toEqual([
      { shown: 7, chimed: true },
      { shown: 7, chimed: false },
      { shown: 9, chimed: true },
    ]);
  });

  it("shows an IN_ROOM entry as now calling when nothing is CALLED, and announces it once", () => {
    const seated = entry("serving", 3);
    expect(run([[entry("waiting", 4), seated], [seated]], () => true)).toEqual([
      { shown: 3, chimed: true },
      { shown: 3, chimed: false },
    ]);
  });

  it("with the chime off changes the token silently; switching it on does not replay that call", () => {
    const call = entry("calling", 12);
    const later = entry("calling", 13);
    expect(run([[call], [call], [later, call]], (poll) => poll > 0)).toEqual([
      { shown: 12, chimed: false },
      { shown: 12, chimed: false },
      { shown: 13, chimed: true },
    ]);
  });

  it("announces another chamber's call of the same number", () => {
    const a = entry("calling", 3, { doctor_name: "Dr. A" });
    const b = entry("calling", 3, { doctor_name: "Dr. B" });
    expect(run([[a], [b, a]], () => true).map((s) => s.chimed)).toEqual([true, true]);
  });

  it("shows 8 of 12 waiting tokens and 4 of 6 in consultation, in the order returned", () => {
    const waiting = Array.from({ length: 12 }, (_, i) => entry("waiting", i + 1));
    const seated = Array.from({ length: 6 }, (_, i) => entry("serving", 100 + i));
    const view = boardView([...seated, ...waiting]);
    expect(view.waiting.map((e) => e.token_number)).toEqual([1, 2, 3, 4, 5, 6, 7, 8]);
    expect(view.inConsultation.map((e) => e.token_number)).toEqual([100, 101, 102, 103]);
    expect(view.nowCalling?.token_number).toBe(100);
  });

  it("shows nothing as now calling when all are waiting", () => {
    expect(boardView([entry("waiting", 1)]).nowCalling).toBeNull();
    expect(announce("q1", null, true)).toEqual({ remembered: "q1", play: false });
  });

  it.each([
    [0, 0],
    [30_999, 30],
    [31_000, 31],
    [180_000, 180],
  ])("%i ms since the last success is %i whole seconds", (ms, seconds) => expect(secondsSince(1_000, 1_000 + ms)).toBe(seconds));
});
