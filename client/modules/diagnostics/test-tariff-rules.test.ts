import { describe, expect, it } from "vitest";
import {
  averageFee,
  categoryIdFor,
  filterTests,
  INVALID_PRICE,
  NAME_AND_PRICE_REQUIRED,
  newTestProblem,
  priceProblem,
  turnaroundHours,
  withUpdatedTest,
  type TestFilters,
} from "./test-tariff-rules";
import type { DiagnosticTest } from "./types";

const test = (id: string, test_name: string, category_name: string, price: number, is_active = true): DiagnosticTest => ({
  id,
  test_name,
  test_code: id.toUpperCase(),
  category_id: null,
  category_name,
  specimen_type: "Blood",
  price,
  delivery_turnaround_hours: 2,
  has_numerical_parameters: true,
  is_active,
});
const tests = [
  test("cbc", "CBC With ESR", "Hematological Tests", 400),
  test("fbs", "FBS", "Biochemistry", 200),
  test("old", "Old Panel", "Biochemistry", 1000, false),
];

describe("filterTests", () => {
  it.each<[Partial<TestFilters>, string[]]>([
    [{}, ["cbc", "fbs", "old"]],
    [{ search: "esr" }, ["cbc"]],
    [{ search: "FBS" }, ["fbs"]],
    [{ search: "biochem" }, ["fbs", "old"]],
    [{ category: "BIOCHEMISTRY" }, ["fbs", "old"]],
    [{ category: "Biochemistry", status: "ACTIVE" }, ["fbs"]],
    [{ status: "INACTIVE" }, ["old"]],
  ])("%j keeps %j", (filters, ids) => {
    expect(filterTests(tests, { search: "", category: "ALL", status: "ALL", ...filters }).map((t) => t.id)).toEqual(ids);
  });
});

describe("the fee schedule's numbers and checks", () => {
  it.each<[DiagnosticTest[], number]>([
    [tests, 300], // the inactive test does not count
    [[test("a", "A", "", 100), test("b", "B", "", 151)], 126],
    [[test("a", "A", "", 100, false)], 0],
    [[], 0],
  ])("the average fee of %#", (list, average) => {
    expect(averageFee(list)).toBe(average);
  });

  it.each([
    ["", 2],
    ["abc", 2],
    ["24", 24],
    ["3.7", 3],
  ])("turnaround %j is %i hours", (text, hours) => {
    expect(turnaroundHours(text)).toBe(hours);
  });

  it.each([
    ["", "400", NAME_AND_PRICE_REQUIRED],
    ["CBC", " ", NAME_AND_PRICE_REQUIRED],
    ["CBC", "-1", INVALID_PRICE],
    ["CBC", "abc", INVALID_PRICE],
    ["CBC", "0", null],
  ])("a new test %j at %j", (name, price, problem) => {
    expect(newTestProblem(name, price)).toBe(problem);
  });

  it("checks an edited price and finds categories by name in any case", () => {
    expect(priceProblem("")).toBe(INVALID_PRICE);
    expect(priceProblem("450")).toBeNull();
    expect(categoryIdFor([{ id: "c1", category_name: "Biochemistry", category_code: "BIOCHEM" }], "biochemistry")).toBe("c1");
    expect(categoryIdFor([], "Biochemistry")).toBeUndefined();
  });

  it("patches one test in place, leaving what was not sent", () => {
    const patched = withUpdatedTest(tests, "fbs", { price: 250, is_active: false });
    expect(patched[1]).toMatchObject({ test_name: "FBS", price: 250, is_active: false, delivery_turnaround_hours: 2 });
    expect(patched[0]).toBe(tests[0]);
    expect(withUpdatedTest(tests, "cbc", { price: 400, test_name: "CBC", delivery_turnaround_hours: 4 })[0]).toMatchObject({
      test_name: "CBC",
      delivery_turnaround_hours: 4,
      is_active: true,
    });
  });
});
