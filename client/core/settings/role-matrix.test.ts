// @vitest-environment node
import { describe, expect, it } from "vitest";
import { cellState, isEditable, matchingKeys, moduleOf, type CellState } from "./role-matrix";

describe("role matrix", () => {
  it.each<[string, string, string[], CellState, boolean]>([
    ["super_admin", "settings.manage_roles", [], "super", false],
    ["hospital_administrator", "billing.collect", [], "administrator", false],
    ["hospital_administrator", "settings.manage_roles", [], "none", true],
    ["hospital_administrator", "settings.manage_roles", ["settings.manage_roles"], "granted", true],
    ["receptionist", "patients.create", [], "default", false],
    ["receptionist", "patients.create", ["patients.create"], "default", false], // a grant cannot take a default away
    ["accountant", "billing.collect", ["billing.collect"], "granted", true],
    ["accountant", "billing.collect", ["*"], "granted", true],
    ["lab_technologist", "pharmacy.sale", [], "none", true],
  ])("%s holding %s (grants %j) is %s", (role, key, grants, state, editable) => {
    expect(cellState(role, key, grants)).toBe(state);
    expect(isEditable(cellState(role, key, grants))).toBe(editable);
  });

  it("groups keys by module and filters them by any part", () => {
    expect(moduleOf("referral.commission.pay")).toBe("referral");
    expect(moduleOf("lab:result_entry")).toBe("lab");
    expect(matchingKeys(["billing.view", "billing.collect", "lab.verify"], " COLLECT ")).toEqual(["billing.collect"]);
    expect(matchingKeys(["a.b", "c.d"], "")).toEqual(["a.b", "c.d"]);
  });
});
