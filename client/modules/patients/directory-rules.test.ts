import { describe, expect, it } from "vitest";
import { filterDirectory, mergePatients, registryMatchesText, upsertPatient } from "./directory-rules";
import type { PatientRow } from "./types";

const p = (id: string, full_name: string, patient_code: string, phone: string) => ({ id, full_name, patient_code, phone }) as PatientRow;
const list = [p("1", "Md. Rahim Uddin", "P-2026-0001", "01712345678"), p("2", "Fatema Begum", "P-2026-0002", "01811000001")];

describe("the directory's quick filter", () => {
  it("matches name or code in any case, or the phone", () => {
    expect(filterDirectory(list, "0171").map((x) => x.id)).toEqual(["1"]);
    expect(filterDirectory(list, "  BEGUM ").map((x) => x.id)).toEqual(["2"]);
    expect(filterDirectory(list, "p-2026-000").map((x) => x.id)).toEqual(["1", "2"]);
    expect(filterDirectory(list, "nobody")).toEqual([]);
    expect(filterDirectory(list, " ")).toBe(list);
  });

  it("adds the registry's hits once and puts a new registration first", () => {
    expect(mergePatients([list[0]!], list).map((x) => x.id)).toEqual(["1", "2"]);
    const renamed = { ...list[1]!, full_name: "Fatema Khatun" };
    expect(upsertPatient(list, renamed).map((x) => x.full_name)).toEqual(["Fatema Khatun", "Md. Rahim Uddin"]);
  });
});

describe("the registry's count beside the search", () => {
  it("says when the count stopped at its bound", () => {
    const cases: [number, boolean, string][] = [
      [1, false, "1 matching patient in the registry"],
      [0, false, "0 matching patients in the registry"],
      [57, false, "57 matching patients in the registry"],
      [1008, false, "1,008 matching patients in the registry"],
      [1000, true, "1,000+ matching patients in the registry"],
      [1, true, "1+ matching patients in the registry"],
    ];
    for (const [count, capped, text] of cases) expect(registryMatchesText({ count, capped })).toBe(text);
  });
});
