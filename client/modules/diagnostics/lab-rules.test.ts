import { describe, expect, it } from "vitest";
import {
  detailStatusTone,
  doctorName,
  filterCatalog,
  filterOrders,
  newOrderRefusal,
  orderSteps,
  sampleLabels,
  selectedTotal,
  testNamesLine,
} from "./lab-rules";
import type { DiagnosticOrder, OrderStatus, OrderTest } from "./types";

const test = (code: string, specimen: string, sample?: { specimen_type: string; collected_at: string }): OrderTest => ({
  id: `i-${code}`,
  test_id: `t-${code}`,
  test_name: code,
  test_code: code,
  price: 100,
  specimen_type: specimen,
  status: "PENDING",
  parameters: [],
  descriptive_findings: null,
  sample: sample ? { barcode: "SMP-1", ...sample } : null,
});

const order = (over: Partial<DiagnosticOrder> = {}): DiagnosticOrder => ({
  id: "o-1",
  order_number: "LAB-202609-00001",
  patient_id: "p-1",
  visit_id: null,
  referred_by_doctor_id: null,
  status: "ORDERED",
  clinical_notes: null,
  verified_by_profile_id: null,
  verified_at: null,
  pathologist_remarks: null,
  created_at: "2026-09-01T04:00:00Z",
  updated_at: "2026-09-01T04:00:00Z",
  barcode: "",
  total_amount: 0,
  patient: { id: "p-1", patient_code: "VH-26-0042", full_name: "Rahima Khatun", gender: "FEMALE", phone: null, date_of_birth: null, age: 30 },
  tests: [],
  ...over,
});

describe("the worklist", () => {
  const orders = [
    order({ id: "a", order_number: "LAB-202609-00001", barcode: "SMP-260901-1000" }),
    order({ id: "b", order_number: "LAB-202609-00002", patient: undefined }),
  ];
  it.each([
    ["", ["a", "b"]],
    ["00002", ["b"]],
    ["smp-2609", ["a"]],
    ["rahima", ["a"]],
    ["vh-26-0042", ["a"]],
    ["nobody", []],
  ])("finds %j in %j", (text, ids) => {
    expect(filterOrders(orders, text).map((o) => o.id)).toEqual(ids);
  });

  it("names the tests, or the general panel for an order without any", () => {
    expect(testNamesLine(order({ tests: [test("CBC", "Blood"), test("FBS", "Blood")] }))).toBe("CBC, FBS");
    expect(testNamesLine(order())).toBe("General Panel");
  });
});

describe("the steps an order offers", () => {
  it.each<[OrderStatus, string, string]>([
    ["ORDERED", "", "collect results verify"],
    ["PAID", "SMP-1", "collect results verify"],
    ["SAMPLE_COLLECTED", "SMP-1", "results verify"],
    ["PROCESSING", "", "collect results verify"],
    ["PROCESSING", "SMP-1", "results verify"],
    ["VERIFIED", "SMP-1", "results deliver"],
    ["DELIVERED", "SMP-1", ""],
  ])("%s with barcode %j: %s", (status, barcode, expected) => {
    const steps = orderSteps(order({ status, barcode }));
    const offered = [steps.collect && "collect", steps.enterResults && "results", steps.verify && "verify", steps.deliver && "deliver"];
    expect(offered.filter(Boolean).join(" ")).toBe(expected);
  });

  it.each<[OrderStatus, string]>([
    ["DELIVERED", "accent"],
    ["VERIFIED", "success"],
    ["PROCESSING", "info"],
    ["SAMPLE_COLLECTED", "warning"],
    ["ORDERED", "neutral"],
  ])("colours %s %s", (status, tone) => expect(detailStatusTone(status)).toBe(tone));
});

describe("tube labels", () => {
  it("makes one label per specimen actually taken, and none for imaging", () => {
    const labels = sampleLabels(
      order({
        tests: [
          test("CBC", "Blood", { specimen_type: "Blood", collected_at: "2026-09-01T05:00:00Z" }),
          test("FBS", "Blood", { specimen_type: "blood", collected_at: "2026-09-01T05:00:00Z" }),
          test("URINE", "Urine", { specimen_type: "Urine", collected_at: "2026-09-01T05:00:00Z" }),
          test("XRAY_CHEST_PA", "None", { specimen_type: "None", collected_at: "2026-09-01T05:00:00Z" }),
          test("LIPID", "Blood", { specimen_type: "Serum", collected_at: "2026-09-01T05:00:00Z" }),
        ],
      }),
    );
    expect(labels.map((l) => [l.specimen, l.tests.join("+")])).toEqual([
      ["Blood", "CBC+FBS"],
      ["Urine", "URINE"],
      ["Serum", "LIPID"],
    ]);
    expect(sampleLabels(order({ tests: [test("USG_WHOLE_ABDOMEN", "None")] }))).toEqual([]);
  });
});

describe("the order dialog", () => {
  const catalog = [
    { id: "t1", test_name: "CBC With ESR", test_code: "HEMA_CBC_ESR", price: 400, specimen_type: "Blood" },
    { id: "t2", test_name: "Urine R/M/E", test_code: "CP_URINE_RME", price: 150.5, specimen_type: "Urine" },
    { id: "t3", test_name: "X-ray Chest P/A View", test_code: "XRAY_CHEST_PA", price: 500, specimen_type: "None" },
  ];

  it.each([
    ["cbc", ["t1"]],
    ["cp_urine", ["t2"]],
    ["none", ["t3"]],
    ["", ["t1", "t2", "t3"]],
  ])("searches %j by name, code or specimen", (text, ids) => {
    expect(filterCatalog(catalog, text).map((t) => t.id)).toEqual(ids);
  });

  it("totals the chosen tests at catalogue prices", () => {
    expect(selectedTotal(catalog, new Set(["t1", "t2"]))).toBe(550.5);
    expect(selectedTotal(catalog, new Set())).toBe(0);
  });

  it("asks for a patient first, then for a test", () => {
    expect(newOrderRefusal("", new Set())).toBe("Please select a registered patient.");
    expect(newOrderRefusal("p-1", new Set())).toBe("Please select at least one test to order.");
    expect(newOrderRefusal("p-1", new Set(["t1"]))).toBeNull();
  });

  it.each([
    ["Farhana Rahman", "Dr. Farhana Rahman"],
    ["Dr. Farhana Rahman", "Dr. Farhana Rahman"],
    ["dr Mahbub Alam", "dr Mahbub Alam"],
    ["Drishti Sen", "Dr. Drishti Sen"],
  ])("calls %j %j", (name, shown) => expect(doctorName(name)).toBe(shown));
});
