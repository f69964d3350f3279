// @vitest-environment node
import { describe, expect, it } from "vitest";
import { cleanTokenQuery, type PublicQueueEntry } from "./api";
import { lookupOnBoard } from "./CheckTokenPage";

const entry = (token: number, status: string): PublicQueueEntry => ({
  id: `q${token}`,
  doctor_name: "Dr. Farhana Rahman",
  room_number: "101",
  token_number: token,
  status,
  called_at: null,
});

describe("token lookup", () => {
  it.each([
    [" #a-01 ", "a-01"],
    ["#12", "12"],
    ["  ", ""],
  ])("%j is asked as %j", (typed, query) => expect(cleanTokenQuery(typed)).toBe(query));

  it.each([
    ["serving", "In Consultation Room"],
    ["calling", "Now Calling"],
    ["waiting", "Waiting in Queue"],
  ])("a token the lookup missed but the board holds in %s reads %s", (status, label) => {
    expect(lookupOnBoard("7", [entry(3, "waiting"), entry(7, status)])).toMatchObject({ found: true, status_label: label, room_number: "101" });
  });

  it("answers nothing for a token the board does not hold", () => {
    expect(lookupOnBoard("8", [entry(7, "waiting")])).toBeNull();
  });
});
