import { describe, expect, it } from "vitest";
import { chosenRange, FINDINGS_TEMPLATES, isDescriptiveTest, methodLine, normalValueSet, templatesFor } from "./result-rules";

const hb = { reference_range_male: "13-17", reference_range_female: "12-15", reference_range_child: "11-14" };

describe("reference range choice", () => {
  it.each([
    ["woman of 30", { gender: "Female", age: 30 }, hb, "12-15"],
    ["boy of 8", { gender: "MALE", age: 8 }, hb, "11-14"],
    ["boy of 8, no child range", { gender: "MALE", age: 8 }, { ...hb, reference_range_child: null }, "13-17"],
    ["man of 45 by recorded age", { gender: "MALE", age: 45 }, hb, "13-17"],
    ["woman with no age on file", { gender: "FEMALE", age: null }, hb, "12-15"],
    ["man with no age on file", { gender: "MALE", age: null }, hb, "13-17"],
    ["girl of 5, no child or female range", { gender: "FEMALE", age: 5 }, { reference_range_male: null, reference_range_female: null, reference_range_child: null }, ""],
  ])("%s", (_, patient, ranges, expected) => {
    expect(chosenRange(ranges, patient)).toBe(expected);
  });
});

describe("descriptive tests and their templates", () => {
  it.each([
    ["XRAY_CHEST_PA", "Radiograph", true, ["XRAY"]],
    ["USG_WHOLE_ABDOMEN", "Ultrasound", true, ["USG"]],
    ["ECHO_2D", "Imaging", true, ["ECHO"]],
    ["ECG_12_LEAD", "ECG", true, ["ECG"]],
    ["HISTO_BIOPSY", "None", true, []],
    ["HEMA_CBC_ESR", "Blood", false, []],
  ])("%s", (code, specimen, descriptive, templates) => {
    expect(isDescriptiveTest({ test_code: code, specimen_type: specimen })).toBe(descriptive);
    expect(templatesFor(code)).toEqual(templates);
  });

  it("keeps an empty line before each impression", () => {
    for (const text of Object.values(FINDINGS_TEMPLATES)) expect(text).toMatch(/\n\nIMPRESSION: /);
  });
});

describe("normal-value sets", () => {
  it.each([
    ["HEMA_CBC_ESR", "Hemoglobin (Hb)", 8],
    ["CP_URINE_SUGAR", "Fasting Blood Sugar (FBS)", 1],
    ["BIO_RBS", "Random Blood Sugar (RBS)", 1],
    ["BIO_S_CREATININE", "Serum Creatinine", 1],
    ["BIO_LIPID_PROFILE", "Total Cholesterol", 4],
    ["CP_URINE_RME", "Colour", 7],
  ])("%s", (code, first, size) => {
    const set = normalValueSet(code);
    expect(set?.[0]?.[0]).toBe(first);
    expect(set).toHaveLength(size);
  });

  it("has none for other tests", () => {
    expect(normalValueSet("SERO_WIDAL")).toBeNull();
  });
});

describe("method line", () => {
  const t = (test_code: string, specimen_type: string) => ({ test_code, specimen_type });
  it.each([
    [[t("HEMA_CBC", "Blood"), t("USG_WHOLE_ABDOMEN", "None"), t("XRAY_CHEST_PA", "None")], "Digital High-Frequency Radiography (P/A View)"],
    [[t("ECG_12_LEAD", "None"), t("USG_WHOLE_ABDOMEN", "None")], "High-Resolution Real-Time Ultrasonography (3.5/5.0 MHz)"],
    [[t("HEMA_CBC", "Blood"), t("ECG_12_LEAD", "None")], "12-Lead Standard Electrocardiogram (50 mm/s)"],
    [[t("CP_URINE_RME", "Urine"), t("BIO_FBS", "BLOOD")], "Automated Photometric & Five-Part Differential Flow Cytometry"],
    [[t("CP_URINE_RME", "urine")], "Automated Urine Chemistry & Brightfield Microscopic Examination"],
    [[t("STOOL_RME", "Stool")], "Standard Certified Hospital Laboratory Protocol"],
  ])("case %#", (tests, expected) => {
    expect(methodLine(tests)).toBe(expected);
  });
});
