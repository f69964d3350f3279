import { describe, expect, it } from "vitest";
import type { PatientRow } from "../patients/types";
import {
  billRefusal,
  catalogBadge,
  discountReasonText,
  doctorLine,
  filterCatalog,
  lookupOutcome,
  medicineLine,
  patientRefusal,
  renamedLine,
  type IssueState,
} from "./composer-rules";
import type { BillingCatalogEntry } from "./types";

const entry = (name: string, category: string, group: BillingCatalogEntry["group"], description = ""): BillingCatalogEntry => ({
  id: name,
  name,
  category,
  group,
  price: 700,
  description,
  isDatabaseAuthoritative: false,
});

const patient = (over: Partial<PatientRow> = {}): PatientRow =>
  ({ id: "p-1", patient_code: "VH-010104", registration_serial: null, full_name: "Rahima Begum", phone: "01711000001", address: "Mirpur", age: 40, ...over }) as PatientRow;

describe("catalogue", () => {
  it.each([
    ["CT_SCAN", "IMAGING", "CT SCAN"],
    ["ECG", "IMAGING", "ECG"],
    ["MISC", "LAB", "LAB"],
    ["CONSULTATION", "CONSULTATION", "DOCTOR"],
    ["CABIN", "IMAGING", "BED/CABIN"],
    ["CABIN", "LAB", "LAB"],
    ["ICU", "CRITICAL_CARE", "ICU/CCU"],
    ["ADMISSION", "IMAGING", "EMERGENCY"],
    ["misc", "IMAGING", "MISC"],
    ["", "IMAGING", "SERVICE"],
  ] as const)("category %s in %s wears %s", (category, group, badge) => {
    expect(catalogBadge({ category, group })).toBe(badge);
  });

  const entries = [entry("CBC", "LAB", "LAB", "blood"), entry("USG Whole Abdomen", "USG", "IMAGING"), entry("AC Cabin", "CABIN", "BED_CABIN")];

  it("searches name, category and description across every tab; an empty search filters by tab", () => {
    expect(filterCatalog(entries, "usg", "LAB").map((e) => e.name)).toEqual(["USG Whole Abdomen"]);
    expect(filterCatalog(entries, "BLOOD", "BED_CABIN").map((e) => e.name)).toEqual(["CBC"]);
    expect(filterCatalog(entries, "  ", "BED_CABIN").map((e) => e.name)).toEqual(["AC Cabin"]);
    expect(filterCatalog(entries, "", "ALL")).toHaveLength(3);
  });

  it("gives a row named like an entry that entry's name, category and price, keeping its quantity", () => {
    const row = { category: "MISC", itemName: "x", unitPrice: 1, quantity: 2 };
    expect(renamedLine(row, "ac cabin", entries)).toEqual({ category: "CABIN", itemName: "AC Cabin", unitPrice: 700, quantity: 2 });
    expect(renamedLine(row, "ac cab", entries)).toEqual({ ...row, itemName: "ac cab" });
  });
});

describe("doctor and medicine lines", () => {
  const consultTariff = [{ category: "CONSULTATION", price: 800, is_active: true }];

  it.each([
    [{ opd_fee: 1000, consultation_fee: 1200 }, 1000],
    [{ opd_fee: null, consultation_fee: 1200 }, 1200],
    [{}, 800],
  ])("takes the fee in order %j", (fees, fee) => {
    expect(doctorLine({ id: "d", full_name: "Dr. A", specialization: "Medicine", ...fees }, consultTariff)).toEqual({
      category: "CONSULTATION",
      itemName: "Consultation: Dr. A (Medicine)",
      unitPrice: fee,
      quantity: 1,
    });
  });

  it("refuses a doctor whose fee is 0 or missing everywhere", () => {
    expect(doctorLine({ id: "d", full_name: "Dr. B", opd_fee: 0 }, consultTariff)).toHaveProperty("error");
    expect(doctorLine({ id: "d", full_name: "Dr. B" }, [])).toEqual({
      error: "ডাক্তার Dr. B-এর কনসালটেশন ফি ডাটাবেজে কনফিগার করা নেই। অনুগ্রহ করে ট্যারিফ থেকে ফি সেট করুন।",
    });
  });

  it.each([
    [" Napa ", "Syrup", "2", "45.50", { category: "PHARMACY", itemName: "Napa (Syrup)", unitPrice: 45.5, quantity: 2 }],
    ["Napa", "Tablet", "", "", { category: "PHARMACY", itemName: "Napa (Tablet)", unitPrice: 0, quantity: 1 }],
    ["  ", "Tablet", "1", "5", { error: "ঔষধের নাম প্রদান করুন।" }],
    ["Napa", "Tablet", "1", "-1", { error: "সঠিক ইউনিট মূল্য দিন।" }],
    ["Napa", "Tablet", "1", "abc", { error: "সঠিক ইউনিট মূল্য দিন।" }],
  ])("medicine %j %s × %s at %s", (name, form, qty, rate, expected) => {
    expect(medicineLine(name, form, qty, rate)).toEqual(expected);
  });
});

describe("patient lookup", () => {
  const a = patient();
  const b = patient({ id: "p-2", patient_code: "VH-010105", phone: "01711000002" });

  it.each([
    ["vh-010105", b],
    ["P-1", a],
    ["01711000002", b],
  ])("selects the exact match for %s among several", (q, expected) => {
    expect(lookupOutcome(q, [a, b])).toEqual({ kind: "selected", patient: expected });
  });

  it("selects a lone result, lists several, takes a UUID without record, else says none", () => {
    expect(lookupOutcome("Rahima", [a])).toEqual({ kind: "selected", patient: a });
    expect(lookupOutcome("Rahima", [a, b])).toMatchObject({ kind: "listed", message: expect.stringContaining("(2 জন)") });
    const id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    expect(lookupOutcome(` ${id} `, [])).toEqual({ kind: "idOnly", patientId: id });
    expect(lookupOutcome("Nobody", [])).toEqual({ kind: "none", message: '"Nobody" সম্পর্কিত কোনো রোগী পাওয়া যায়নি।' });
  });
});

describe("checks before issuing", () => {
  const state = (over: Partial<IssueState> = {}): IssueState => ({
    patientId: "p-1",
    patient: patient(),
    typedAddress: "",
    typedAge: "",
    lines: [{ category: "LAB", itemName: "CBC", unitPrice: 400, quantity: 1 }],
    mode: "PERCENT",
    percent: 0,
    fixedPaisa: 0,
    ...over,
  });

  it.each([
    [{ patient: null }, "অনুগ্রহ করে একজন রোগী নির্বাচন করুন (Please select a patient)."],
    [{ patient: patient({ full_name: " A " }) }, "রোগীর নাম আবশ্যক (Patient name is mandatory)."],
    [{ patient: patient({ phone: "" }) }, "রোগীর মোবাইল নম্বর আবশ্যক (Patient contact phone is mandatory)."],
    [{ patient: patient({ address: null }), typedAddress: " x " }, "বিলিংয়ের জন্য রোগীর ঠিকানা প্রদান করা বাধ্যতামূলক (Patient address is mandatory)."],
    [{ patient: patient({ age: null }), typedAge: "" }, "বিলিংয়ের জন্য রোগীর বয়স প্রদান করা বাধ্যতামূলক (Patient age is mandatory)."],
    [{ patient: patient({ address: null, age: null }), typedAddress: "Savar", typedAge: "0" }, null],
  ])("patient %j → %s", (over, message) => {
    expect(patientRefusal(state(over))).toBe(message);
  });

  it.each([
    [{ lines: [] }, "কমপক্ষে একটি সার্ভিস বা টেস্ট আইটেম যোগ করুন।"],
    [{ percent: 2 }, "ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (বা ০% কোন ছাড় না থাকলে)।"],
    [{ percent: 60.5 }, "ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (বা ০% কোন ছাড় না থাকলে)।"],
    [{ percent: 5 }, null],
    [{ mode: "FIXED" as const, fixedPaisa: -100 }, "ডিসকাউন্টের পরিমাণ ঋণাত্মক হতে পারবে না।"],
  ])("bill %j → %s", (over, message) => {
    expect(billRefusal(state(over))).toBe(message);
  });

  it.each([
    [12300, "PERCENT", 10, " Poor patient ", "[Discount: 10%]  Poor patient"],
    [50000, "FIXED", 0, "Director", "[Concession: ৳500] Director"],
    [0, "PERCENT", 0, "  note ", "note"],
  ] as const)("reason for %s paisa in %s", (paisa, mode, p, reason, text) => {
    expect(discountReasonText(paisa, mode, p, reason)).toBe(text);
  });
});
