import { normalValueSet } from "./result-rules";
import type { DiagnosticOrder, OrderParameter, OrderTest } from "./types";

// What the result dialog keeps while the technician types, and what a save sends, apart from the screen.

// One value as typed, kept per test and parameter name across the dialog's tabs.
export type KeptValue = OrderParameter;

export type KeptValues = Record<string, KeptValue>;

const keyOf = (testId: string, name: string) => `${testId}\u0000${name}`;

// The stored values (or the built-in panel's empty rows) of every test of the order.
export function keptValuesOf(order: DiagnosticOrder): KeptValues {
  const kept: KeptValues = {};
  for (const t of order.tests)
    for (const p of t.parameters) kept[keyOf(t.test_id, p.parameter_name)] = { ...p, test_id: t.test_id, observed_value: p.observed_value ?? "" };
  return kept;
}

// The rows of a test's table, in the order they were listed and then added.
export const valuesOfTest = (kept: KeptValues, testId: string): KeptValue[] => Object.values(kept).filter((v) => v.test_id === testId);

export function withValue(kept: KeptValues, value: KeptValue, change: Partial<Pick<KeptValue, "observed_value" | "is_abnormal">>): KeptValues {
  const key = keyOf(value.test_id, value.parameter_name);
  return { ...kept, [key]: { ...value, ...change } };
}

// The normal values of the test's set written in, abnormal marks cleared; a name the test does
// not list yet is added without unit or ranges. Null when no set fits the test.
export function withNormalValues(kept: KeptValues, test: Pick<OrderTest, "test_id" | "test_code">): KeptValues | null {
  const set = normalValueSet(test.test_code);
  if (!set) return null;
  const next = { ...kept };
  for (const [name, value] of set) {
    const key = keyOf(test.test_id, name);
    next[key] = {
      ...(next[key] ?? {
        id: "",
        test_id: test.test_id,
        parameter_name: name,
        unit: null,
        reference_range_male: null,
        reference_range_female: null,
        reference_range_child: null,
      }),
      observed_value: value,
      is_abnormal: false,
    };
  }
  return next;
}

export const findingsOf = (order: DiagnosticOrder): Record<string, string> =>
  Object.fromEntries(order.tests.map((t) => [t.test_id, t.descriptive_findings ?? ""]));

export interface ResultSave {
  orderId: string;
  testId: string;
  orderItemId: string;
  parameters: {
    testId: string;
    parameterId: string;
    parameterName: string;
    observedValue: string;
    unit: string | null;
    referenceRangeMale: string | null;
    referenceRangeFemale: string | null;
    referenceRangeChild: string | null;
    isAbnormal: boolean;
  }[];
  descriptiveFindings: string;
  clinicalRemarks?: string;
}

// One save per test with something to store, the selected test's first and always: each carries
// that test's typed values and its own findings, so nothing typed on another tab is lost.
export function resultSaves(order: DiagnosticOrder, selectedTestId: string, kept: KeptValues, findings: Record<string, string>, remarks: string): ResultSave[] {
  const note = remarks.trim();
  const selected = order.tests.filter((t) => t.test_id === selectedTestId);
  const others = order.tests.filter((t) => t.test_id !== selectedTestId);
  return [...selected, ...others].flatMap((t) => {
    const parameters = valuesOfTest(kept, t.test_id)
      .filter((v) => v.observed_value.trim() !== "")
      .map((v) => ({
        testId: t.test_id,
        parameterId: v.id,
        parameterName: v.parameter_name,
        observedValue: v.observed_value,
        unit: v.unit,
        referenceRangeMale: v.reference_range_male,
        referenceRangeFemale: v.reference_range_female,
        referenceRangeChild: v.reference_range_child,
        isAbnormal: v.is_abnormal,
      }));
    const text = findings[t.test_id] ?? "";
    if (t.test_id !== selectedTestId && parameters.length === 0 && text.trim() === "") return [];
    return [
      {
        orderId: order.id,
        testId: t.test_id,
        orderItemId: t.id,
        parameters,
        descriptiveFindings: text,
        ...(note ? { clinicalRemarks: note } : {}),
      },
    ];
  });
}

// Whether these saves would alter what a pathologist signed: a value or mark that differs from the
// stored one, or findings that replace the stored text.
export function changesStoredReport(order: DiagnosticOrder, saves: ResultSave[]): boolean {
  return saves.some((s) => {
    const test = order.tests.find((t) => t.id === s.orderItemId);
    if (!test) return true;
    const findings = s.descriptiveFindings.trim();
    if (findings && findings !== (test.descriptive_findings ?? "")) return true;
    return s.parameters.some((p) => {
      const stored = test.parameters.find((q) => q.parameter_name === p.parameterName);
      return !stored || stored.observed_value !== p.observedValue.trim() || stored.is_abnormal !== p.isAbnormal;
    });
  });
}
