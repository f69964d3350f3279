import { describe, expect, it } from "vitest";
import { changesStoredReport, findingsOf, keptValuesOf, resultSaves, valuesOfTest, withNormalValues, withValue } from "./result-entry";
import type { DiagnosticOrder, OrderParameter, OrderTest } from "./types";

const param = (testId: string, name: string, value: string, abnormal = false, id = `${name}-id`): OrderParameter => ({
  id,
  test_id: testId,
  parameter_name: name,
  unit: "g/dL",
  reference_range_male: "13-17",
  reference_range_female: "12-15",
  reference_range_child: null,
  observed_value: value,
  is_abnormal: abnormal,
});

const test = (testId: string, code: string, parameters: OrderParameter[], findings: string | null = null): OrderTest => ({
  id: `item-${testId}`,
  test_id: testId,
  test_name: code,
  test_code: code,
  price: 100,
  specimen_type: "Blood",
  status: "PROCESSING",
  parameters,
  descriptive_findings: findings,
  sample: null,
});

const order = (tests: OrderTest[]) => ({ id: "o1", status: "VERIFIED", tests }) as DiagnosticOrder;

const cbc = test("t-cbc", "HEMA_CBC_ESR", [param("t-cbc", "Hemoglobin (Hb)", "13.1", false), param("t-cbc", "Platelet Count", "250", true)], "Clinical laboratory findings entered.");
const xray = test("t-xray", "XRAY_CHEST_PA", [], "IMPRESSION: Normal.");
const signed = order([cbc, xray]);

describe("normal-value auto-fill", () => {
  it("writes the set's values, clears abnormal marks and adds names the test does not list, without unit or ranges", () => {
    const next = withNormalValues(keptValuesOf(signed), cbc)!;
    const rows = valuesOfTest(next, "t-cbc");
    expect(rows.map((r) => r.parameter_name)).toEqual([
      "Hemoglobin (Hb)",
      "Platelet Count",
      "Erythrocyte Sedimentation Rate (ESR)",
      "Total White Blood Cell Count (WBC)",
      "Neutrophils",
      "Lymphocytes",
      "Eosinophils",
      "Monocytes",
    ]);
    expect(rows[1]).toMatchObject({ observed_value: "280", is_abnormal: false, id: "Platelet Count-id", unit: "g/dL" });
    expect(rows.at(-1)).toMatchObject({ id: "", observed_value: "04", unit: null, reference_range_male: null });
    expect(valuesOfTest(next, "t-xray")).toEqual([]);
  });

  it("offers nothing for a test without a set", () => {
    expect(withNormalValues({}, { test_id: "t", test_code: "HISTO_BIOPSY" })).toBeNull();
  });
});

describe("what a save sends", () => {
  it("sends the selected test first, then each other test with something typed, each with its own values and findings", () => {
    const kept = withValue(keptValuesOf(signed), param("t-cbc", "Hemoglobin (Hb)", "13.1"), { observed_value: "  " });
    const saves = resultSaves(signed, "t-xray", kept, { "t-xray": "X", "t-cbc": "" }, "  re-run  ");
    expect(saves.map((s) => [s.testId, s.orderItemId, s.descriptiveFindings, s.clinicalRemarks])).toEqual([
      ["t-xray", "item-t-xray", "X", "re-run"],
      ["t-cbc", "item-t-cbc", "", "re-run"],
    ]);
    expect(saves[1]!.parameters).toEqual([
      {
        testId: "t-cbc",
        parameterId: "Platelet Count-id",
        parameterName: "Platelet Count",
        observedValue: "250",
        unit: "g/dL",
        referenceRangeMale: "13-17",
        referenceRangeFemale: "12-15",
        referenceRangeChild: null,
        isAbnormal: true,
      },
    ]);
  });

  it("leaves out another test with nothing typed and a blank remark", () => {
    const saves = resultSaves(order([cbc, test("t-x", "XRAY_CHEST", [])]), "t-cbc", keptValuesOf(signed), {}, " ");
    expect(saves.map((s) => s.testId)).toEqual(["t-cbc"]);
    expect(saves[0]).not.toHaveProperty("clinicalRemarks");
  });
});

describe("changes to a signed report", () => {
  const kept = keptValuesOf(signed);
  const stored = findingsOf(signed);
  it.each([
    ["nothing typed differently", kept, stored, false],
    ["a value typed again with spaces", withValue(kept, cbc.parameters[0]!, { observed_value: " 13.1 " }), stored, false],
    ["blank findings (they never overwrite)", kept, { ...stored, "t-xray": "  " }, false],
    ["a changed value", withValue(kept, cbc.parameters[0]!, { observed_value: "9.1" }), stored, true],
    ["a changed abnormal mark", withValue(kept, cbc.parameters[1]!, { is_abnormal: false }), stored, true],
    ["a new parameter", withNormalValues(kept, cbc)!, stored, true],
    ["changed findings", kept, { ...stored, "t-xray": "IMPRESSION: Cardiomegaly." }, true],
  ])("%s", (_, values, findings, changed) => {
    const saves = [...resultSaves(signed, "t-cbc", values, findings, ""), ...resultSaves(signed, "t-xray", values, findings, "")];
    expect(changesStoredReport(signed, saves)).toBe(changed);
  });
});
