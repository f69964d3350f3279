import { describe, expect, it } from "vitest";
import {
  admissionRate,
  bedBadge,
  bedRate,
  bedTab,
  cabinBadge,
  cardAction,
  counters,
  panelRate,
  tabCounts,
  transferTargets,
  wardsForTab,
} from "./board-rules";
import { assignment, bed, cabin, ward } from "./test-fixtures";
import type { Inventory, Unit } from "./types";

const general = ward("w-gen", "Male Medicine Ward");
const icuWard = ward("w-icu", "Intensive Care", "ICU");
const ccuWard = ward("w-ccu", "Cardiac Unit", "CCU");
const namedIcu = ward("w-named", "Surgical ICU Annex");
const cabinWard = ward("w-cab", "Cabin Block", "Cabin");

describe("board tabs", () => {
  it("places a bed by its number's prefix or its ward's type", () => {
    const cases: [string, typeof general, ReturnType<typeof bedTab>][] = [
      ["ICU-01", general, "icu"],
      ["MW-101", icuWard, "icu"],
      ["CCU-02", general, "ccu"],
      ["HD-1", ccuWard, "ccu"],
      ["icu-03", general, "ward"],
      ["MICU-1", general, "ward"],
      ["MW-102", namedIcu, "ward"],
    ];
    for (const [number, w, tab] of cases) expect(bedTab(bed(number, w)), number).toBe(tab);
  });

  it("draws on each tab the wards it names, none on the cabin tab", () => {
    const wards = [general, icuWard, ccuWard, namedIcu, cabinWard];
    const ids = (tab: Parameters<typeof wardsForTab>[1]) => wardsForTab(wards, tab).map((w) => w.id);
    expect(ids("all")).toEqual(["w-gen", "w-icu", "w-ccu", "w-named", "w-cab"]);
    expect(ids("ward")).toEqual(["w-gen", "w-named"]);
    expect(ids("icu")).toEqual(["w-icu", "w-named"]);
    expect(ids("ccu")).toEqual(["w-ccu"]);
    expect(ids("cabin")).toEqual([]);
  });

  it("counts tabs and counters over every bed and cabin", () => {
    const inventory: Inventory = {
      wards: [general, icuWard],
      beds: [
        ...Array.from({ length: 17 }, (_, i) => bed(`MW-${i}`, general)),
        bed("ICU-01", general, { status: "OCCUPIED", current_assignment: assignment("Rahim") }),
        bed("X-1", icuWard, { status: "CLEANING" }),
        bed("CCU-1", general, { status: "MAINTENANCE" }),
      ],
      cabins: [
        cabin("C-1"),
        cabin("C-2", { status: "AVAILABLE" }),
        cabin("C-3", { status: "OCCUPIED" }),
        cabin("C-4", { status: "MAINTENANCE" }),
        cabin("C-5", { status: "CLEANING" }),
      ],
    };
    expect(tabCounts(inventory)).toEqual({ all: 25, ward: 17, cabin: 5, icu: 2, ccu: 1 });
    expect(counters(inventory)).toEqual({ total: 25, vacant: 19, occupied: 2, cleaning: 2, maintenance: 2 });
  });
});

describe("unit cards", () => {
  it("opens admission for a vacant unit, the panel for an occupied one and housekeeping otherwise", () => {
    const cases: [Unit, string, string][] = [
      [{ kind: "bed", bed: bed("B", general) }, "admit", "🟢 VACANT"],
      [{ kind: "bed", bed: bed("B", general, { status: "OCCUPIED" }) }, "panel", "🔴 OCCUPIED"],
      [{ kind: "bed", bed: bed("B", general, { status: "CLEANING" }) }, "housekeeping", "🟡 CLEANING"],
      [{ kind: "bed", bed: bed("B", general, { status: "MAINTENANCE" }) }, "housekeeping", "⚫ MAINT"],
      [{ kind: "cabin", cabin: cabin("C", { status: "AVAILABLE" }) }, "admit", "🟢 VACANT"],
      [{ kind: "cabin", cabin: cabin("C", { status: "OCCUPIED" }) }, "panel", "🔴 OCCUPIED"],
      [{ kind: "cabin", cabin: cabin("C", { status: "MAINTENANCE" }) }, "housekeeping", "🟡 CLEANING"],
      [{ kind: "cabin", cabin: cabin("C", { status: "CLEANING" }) }, "housekeeping", "🟡 CLEANING"],
    ];
    for (const [unit, action, badge] of cases) {
      expect(cardAction(unit)).toBe(action);
      expect(unit.kind === "bed" ? bedBadge(unit.bed) : cabinBadge(unit.cabin)).toBe(badge);
    }
  });

  it("shows the type's rate, else the unit's own, else the fallback of each place", () => {
    const typed = bed("T", general, { bed_type: { id: "t", name: "ICU", daily_rate: 5000 }, daily_rate: 900 });
    const own = bed("O", general, { bed_type: { id: "gen", name: "General", daily_rate: null }, daily_rate: 900 });
    const none = bed("N", general, { bed_type: { id: "gen", name: "General", daily_rate: null }, daily_rate: null });
    expect([typed, own, none].map(bedRate)).toEqual([5000, 900, 600]);
    const unpriced = cabin("U", { daily_rate: null });
    expect(admissionRate({ kind: "cabin", cabin: unpriced })).toBe(600);
    expect(panelRate({ kind: "cabin", cabin: unpriced })).toBe(3500);
    expect(admissionRate({ kind: "bed", bed: typed })).toBe(5000);
  });

  it("offers a transfer only vacant units other than the source", () => {
    const source = bed("S", general, { status: "OCCUPIED" });
    const inventory: Inventory = {
      wards: [general],
      beds: [source, bed("V", general), bed("C", general, { status: "CLEANING" }), bed("R", general, { status: "MAINTENANCE", is_active: false })],
      cabins: [cabin("CV"), cabin("CA", { status: "AVAILABLE" }), cabin("CO", { status: "OCCUPIED" })],
    };
    const targets = transferTargets(inventory, { kind: "bed", bed: source });
    expect(targets.beds.map((b) => b.bed_number)).toEqual(["V"]);
    expect(targets.cabins.map((c) => c.cabin_number)).toEqual(["CV", "CA"]);
  });
});
