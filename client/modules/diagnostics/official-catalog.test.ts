import { describe, expect, it } from "vitest";
import { OFFICIAL_DIAGNOSTIC_CATEGORIES, OFFICIAL_DIAGNOSTIC_TESTS } from "./official-catalog";

describe("the official diagnostic catalogue", () => {
  it("has 16 categories and 191 tests with list ids", () => {
    expect(OFFICIAL_DIAGNOSTIC_CATEGORIES).toHaveLength(16);
    expect(OFFICIAL_DIAGNOSTIC_TESTS).toHaveLength(191);
    expect(OFFICIAL_DIAGNOSTIC_CATEGORIES.map((c) => c.id)).toEqual(Array.from({ length: 16 }, (_, i) => `cat-off-${String(i + 1).padStart(3, "0")}`));
    expect(OFFICIAL_DIAGNOSTIC_TESTS[0]).toMatchObject({ id: "test-off-001", test_code: "HEMA_CBC_GOVT", test_name: "CBC (Govt. Rate)" });
    expect(OFFICIAL_DIAGNOSTIC_TESTS[190]).toMatchObject({ id: "test-off-191", test_code: "SPEC_ECG", category_code: "SPECIAL_DIAG" });
    expect(new Set(OFFICIAL_DIAGNOSTIC_TESTS.map((t) => t.test_code)).size).toBe(191);
  });

  it.each([
    ["HEMA", 11, true],
    ["SERO_IMMUNO", 2, false],
    ["BIOCHEM", 29, true],
    ["ICT_VIRO", 7, false],
    ["SEROLOGY", 1, false],
    ["IMMUNOLOGY", 10, true],
    ["REPRO_ENDO", 6, true],
    ["ONCOLOGY", 6, true],
    ["CLIN_PATH", 6, false],
    ["MICROBIO", 7, false],
    ["MICRO_OTHER", 0, false],
    ["USG", 12, false],
    ["XRAY", 42, false],
    ["CT_SCAN", 18, false],
    ["MRI", 26, false],
    ["SPECIAL_DIAG", 8, false],
  ])("%s has %i tests, numerical %s, each carrying its category's name", (code, count, numerical) => {
    const category = OFFICIAL_DIAGNOSTIC_CATEGORIES.find((c) => c.category_code === code)!;
    const tests = OFFICIAL_DIAGNOSTIC_TESTS.filter((t) => t.category_code === code);
    expect(tests).toHaveLength(count);
    for (const t of tests) {
      expect(t.has_numerical_parameters).toBe(numerical);
      expect(t.category_name).toBe(category.category_name);
    }
  });
});
