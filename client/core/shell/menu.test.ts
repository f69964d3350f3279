// @vitest-environment node
import { describe, expect, it } from "vitest";
import { PERMISSION_KEYS } from "../permissions";
import { isCurrentItem, MENU_ITEMS, menuKeysFor, visibleMenu } from "./menu";

const labels = (role: string | null, keys: readonly string[]) => visibleMenu(role, keys).flatMap((s) => s.items.map((i) => i.label));

describe("sidebar menu", () => {
  it("has the 35 entries in five groups, each behind a known key", () => {
    expect(MENU_ITEMS).toHaveLength(35);
    expect(new Set(MENU_ITEMS.map((i) => i.group)).size).toBe(5);
    for (const item of MENU_ITEMS) expect(PERMISSION_KEYS).toContain(item.permission);
  });

  it("shows a receptionist without backend grants exactly the items of the role's defaults", () => {
    const sections = visibleMenu("receptionist", menuKeysFor("receptionist", []));
    expect(sections.map((s) => s.group)).toEqual(["Main", "Front Desk & Clinical", "Ward, ICU & Services", "Finance & Enterprise ERP"]);
    expect(sections.flatMap((s) => s.items.map((i) => i.path))).toEqual([
      "/app/dashboard",
      "/app/patients",
      "/app/appointments",
      "/app/opd",
      "/app/ipd",
      "/app/beds",
      "/app/critical-care",
      "/app/billing",
      "/app/expenses",
    ]);
  });

  it("follows the backend's grants over the role's defaults when there are any", () => {
    expect(labels("receptionist", ["lab.view"])).toEqual(["Pathology & Tests"]);
  });

  it.each([
    ["super_admin", [], 35],
    ["hospital_administrator", menuKeysFor("hospital_administrator", []), 35],
    ["lab_technologist", menuKeysFor("lab_technologist", []), 2],
    [null, [], 0],
  ] as const)("%s sees %i items", (role, keys, count) => {
    expect(labels(role, keys)).toHaveLength(count);
  });

  it("hides a group that has nothing to show", () => {
    expect(visibleMenu("pharmacist", menuKeysFor("pharmacist", [])).map((s) => s.group)).toEqual([
      "Main",
      "Diagnostics & Pharmacy",
      "Finance & Enterprise ERP",
    ]);
  });

  it("marks both the staff directory and the settings entry current on the staff page", () => {
    const current = MENU_ITEMS.filter((i) => isCurrentItem(i.path, "/app/settings/staff")).map((i) => i.label);
    expect(current).toEqual(["Staff Directory & Access", "Settings & Audit Logs"]);
  });

  it.each([
    ["/app/billing", "/app/billing", true],
    ["/app/billing", "/app/billing/reconciliation", true],
    ["/app/billing", "/app/billing-archive", false],
    ["/app/ot", "/app/opd", false],
  ])("item %s is current on %s: %s", (item, path, expected) => expect(isCurrentItem(item, path)).toBe(expected));
});
