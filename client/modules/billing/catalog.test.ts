import { describe, expect, it } from "vitest";
import {
  buildBillingCatalog,
  catalogKey,
  classifyServiceGroup,
  OFFICIAL_TEST_SERVICES,
  STATIC_BILLING_CATALOG,
  toInvoiceCategory,
  type LiveTest,
} from "./catalog";
import { DEFAULT_HOSPITAL_SERVICES } from "./default-services";
import type { HospitalServiceTariff } from "./types";

const tariff = (over: Partial<HospitalServiceTariff>): HospitalServiceTariff => ({
  id: "t-1",
  organization_id: "org",
  service_code: "",
  service_name: "Service",
  category: "MISC",
  price: 100,
  unit: "Per Service",
  description: null,
  is_active: true,
  ...over,
});
const find = (entries: readonly { name: string }[], name: string) => entries.find((e) => e.name === name);

describe("the default hospital services", () => {
  it("are 103 in the order and counts of the price list", () => {
    expect(DEFAULT_HOSPITAL_SERVICES).toHaveLength(103);
    const runs: string[] = [];
    for (const s of DEFAULT_HOSPITAL_SERVICES) {
      const run = `${s.category}/${s.group}`;
      if (runs.at(-1)?.startsWith(`${run} `)) runs[runs.length - 1] = `${run} ${Number(runs.at(-1)!.split(" ")[1]) + 1}`;
      else runs.push(`${run} 1`);
    }
    expect(runs).toEqual([
      "CONSULTATION/CONSULTATION 10",
      "LAB/LAB 35",
      "XRAY/IMAGING 12",
      "USG/IMAGING 4",
      "ECG/IMAGING 2",
      "MISC/IMAGING 3",
      "BED/BED_CABIN 4",
      "CABIN/BED_CABIN 5",
      "BED/CRITICAL_CARE 5",
      "OT/OT_SURGERY 9",
      "MISC/EMERGENCY_NURSING 12",
      "AMBULANCE/EMERGENCY_NURSING 2",
    ]);
    expect(new Set(DEFAULT_HOSPITAL_SERVICES.map((s) => s.id)).size).toBe(103);
    for (const s of DEFAULT_HOSPITAL_SERVICES) {
      expect(s.id).toMatch(/^srv-[a-z]+-[a-z0-9-]+$/);
      expect(s.description.length).toBeGreaterThan(0);
    }
  });

  it.each([
    ["srv-con-opd", "General OPD Consultation", 500, "Medical Officer / Resident OPD"],
    ["srv-lab-cbc", "Complete Blood Count (CBC) with ESR", 400, undefined],
    ["srv-rad-ct-brain", "CT Scan of Brain (Plain)", 3500, undefined],
    ["srv-bed-daycare", "Daycare Observation Bed (Short Stay Tariff)", 600, "Up to 8 hours observation bed"],
    ["srv-cc-icu", "Intensive Care Unit (ICU) Daily Bed Tariff", 8000, "Multi-parameter monitoring, invasive ventilator facility, 1:1 nurse"],
    ["srv-ot-csec", "Caesarean Section (C-Section) OT Facility Package", 12000, undefined],
    ["srv-amb-icu", "Emergency ICU Ambulance Service (Life Support)", 3500, undefined],
  ])("%s is %s at ৳%i", (id, name, price, description) => {
    const s = DEFAULT_HOSPITAL_SERVICES.find((x) => x.id === id)!;
    expect(s).toMatchObject({ name, price });
    if (description) expect(s.description).toBe(description);
  });
});

describe("classifyServiceGroup", () => {
  it.each([
    ["MISC", "ICU Bed Charge", "BED_CABIN"], // "bed charge" is rule 1, before critical care
    [" icu ", "Ventilator", "CRITICAL_CARE"],
    ["MISC", "Coronary Care Unit (CCU) Daily", "CRITICAL_CARE"],
    ["PROCEDURE", "Nebulization", "EMERGENCY_NURSING"],
    ["PROCEDURE", "Minor Procedure", "LAB"],
    ["MISC", "Nebulization", "LAB"],
    ["CONSULTATION", "Consultation with test review", "LAB"],
    ["", "Consultation with test review", "LAB"],
    ["", "Consultation for x-ray review", "IMAGING"],
    ["", "Specialist Consultation", "CONSULTATION"],
    ["doctor", "Evening chamber", "CONSULTATION"],
    ["OT_SURGERY", "Major OT Charge", "OT_SURGERY"],
    ["MISC", "General Anaesthesia Facility Charge", "OT_SURGERY"],
    ["ADMISSION", "Admission Fee", "EMERGENCY_NURSING"],
    ["MISC", "Hospital Ambulance Service", "EMERGENCY_NURSING"],
    ["", "Colonoscopy (Full)", "IMAGING"],
    [null, null, "LAB"],
    [undefined, "Serum Zinc", "LAB"],
  ])("%j %j is %s", (category, name, group) => {
    expect(classifyServiceGroup(category, name)).toBe(group);
  });

});

describe("toInvoiceCategory", () => {
  it.each([
    ["CONSULTATION", "CONSULTATION"],
    ["LAB", "LAB"],
    ["XRAY", "XRAY"],
    ["CT_SCAN", "XRAY"],
    ["MRI", "XRAY"],
    ["USG", "USG"],
    ["ECG", "ECG"],
    ["PHARMACY", "PHARMACY"],
    ["BED", "BED"],
    ["IPD_BED", "BED"],
    ["CRITICAL_CARE", "BED"],
    ["CABIN", "CABIN"],
    ["OT", "OT"],
    ["OT_SURGERY", "OT"],
    ["AMBULANCE", "AMBULANCE"],
    ["ENDOSCOPY", "MISC"],
    ["ADMISSION", "MISC"],
    ["PROCEDURE", "MISC"],
    ["", "MISC"],
    [undefined, "MISC"],
  ])("%s bills as %s", (category, invoice) => {
    expect(toInvoiceCategory(category)).toBe(invoice);
  });
});

describe("the static catalogue", () => {
  it("is the default services, then the official tests not named among them", () => {
    expect(STATIC_BILLING_CATALOG.slice(0, 103).map((e) => e.id)).toEqual(DEFAULT_HOSPITAL_SERVICES.map((s) => s.id));
    const derived = STATIC_BILLING_CATALOG.slice(103).map((e) => e.id);
    // Three official tests share their names with default services, which stand for them.
    expect(derived).toHaveLength(188);
    expect(derived).toEqual(
      OFFICIAL_TEST_SERVICES.map((e) => e.id).filter(
        (id) => !["srv-diag-ct-whole-abdomen", "srv-diag-spec-colonoscopy-short", "srv-diag-spec-colonoscopy-full"].includes(id),
      ),
    );
    expect(STATIC_BILLING_CATALOG.every((e) => !e.isDatabaseAuthoritative)).toBe(true);
  });

  it.each([
    ["srv-diag-hema-esr", "ESR", "LAB", "LAB", 100, "Hematological Tests (রক্ত রোগ সংক্রান্ত টেস্ট) (Blood)"],
    ["srv-diag-xray-chest-pa", "X-ray Chest P/A View", "XRAY", "IMAGING", 500, "X-RAY (ডিজিটাল এক্স-রে) (Investigation)"],
    ["srv-diag-usg-whole-abdomen", "USG Whole Abdomen", "USG", "IMAGING", 1400, undefined],
    ["srv-diag-spec-ecg", "ECG", "ECG", "IMAGING", 400, undefined],
    ["srv-diag-spec-echo-cardiogram", "Echo Cardiogram", "MISC", "IMAGING", 2500, undefined],
    ["srv-diag-spec-colonoscopy-full", "Colonoscopy (Full)", "ENDOSCOPY", "IMAGING", 6000, undefined],
    ["srv-diag-spec-duplex-study-both", "Duplex Study Both", "MISC", "IMAGING", 8000, undefined],
    ["srv-diag-ct-whole-abdomen", "CT Scan of Whole Abdomen", "CT_SCAN", "IMAGING", 10000, undefined],
    ["srv-diag-mri-whole-body-tm", "MRI of Whole Body (TM)", "MRI", "IMAGING", 30000, undefined],
    ["srv-diag-micro-urine-cs", "Urine for C/S", "LAB", "LAB", 900, "Microbiological Tests (Urine)"],
  ])("derives %s from the official list", (id, name, category, group, price, description) => {
    const entry = OFFICIAL_TEST_SERVICES.find((e) => e.id === id)!;
    expect(entry).toMatchObject({ name, category, group, price, isDatabaseAuthoritative: false });
    if (description) expect(entry.description).toBe(description);
  });
});

describe("buildBillingCatalog", () => {
  const statics = STATIC_BILLING_CATALOG.length;
  const cbc = "Complete Blood Count (CBC) with ESR";
  const cbcPosition = STATIC_BILLING_CATALOG.findIndex((e) => e.name === cbc);

  it("is the static catalogue when nothing live arrived", () => {
    expect(buildBillingCatalog([], [])).toEqual(STATIC_BILLING_CATALOG);
    expect(catalogKey("  Complete-Blood_Count  (CBC)\twith ESR ")).toBe("complete blood count (cbc) with esr");
  });

  it.each<[string, LiveTest, number, string | undefined]>([
    ["a non-zero price replaces the built-in one", { id: "a", test_name: "Complete-Blood_Count (CBC) with ESR", price: 450 }, 450, undefined],
    ["a zero price keeps the built-in one", { id: "a", test_name: "complete blood count (cbc) with esr", price: 0 }, 400, undefined],
    ["a missing price keeps the built-in one", { id: "a", test_name: cbc, price: null }, 400, undefined],
    ["a category name is noted", { id: "a", test_name: cbc, price: 420, category_name: "Hematology" }, 420, "Hb, TC, DC, ESR, platelet count and blood film (DB: Hematology)"],
  ])("a live test of a known name keeps its place: %s", (_, test, price, description) => {
    const entries = buildBillingCatalog([test], []);
    expect(entries).toHaveLength(statics);
    expect(entries[cbcPosition]).toMatchObject({ id: "srv-lab-cbc", name: cbc, price, category: "LAB", group: "LAB", isDatabaseAuthoritative: true });
    if (description) expect(entries[cbcPosition]!.description).toBe(description);
  });

  it.each<[LiveTest, Partial<ReturnType<typeof buildBillingCatalog>[number]>]>([
    [{ id: "z1", test_name: "Serum Zinc", price: 900, category_name: "Biochemistry" }, { id: "dyn-lab-z1", category: "LAB", group: "LAB", price: 900, description: "Biochemistry laboratory investigation" }],
    [{ id: "z2", test_name: "Serum Copper" }, { id: "dyn-lab-z2", category: "LAB", group: "LAB", price: 0, description: "Diagnostic laboratory test" }],
    [{ id: "c1", test_name: "CT Scan of Neck (Contrast)", price: 8000 }, { category: "CT_SCAN", group: "IMAGING" }],
    [{ id: "m1", test_name: "MRI of Face", price: 9000 }, { category: "MRI", group: "IMAGING" }],
    [{ id: "u1", test_name: "USG of Thyroid", price: 1500 }, { category: "USG", group: "IMAGING" }],
    [{ id: "x1", test_name: "Digital X-Ray of Jaw", price: 700 }, { category: "XRAY", group: "IMAGING" }],
    [{ id: "e1", test_name: "Stress ECG", price: 2500 }, { category: "MISC", group: "IMAGING" }],
  ])("a live test of a new name is appended: %j", (test, expected) => {
    const entries = buildBillingCatalog([test], []);
    expect(entries).toHaveLength(statics + 1);
    expect(entries.at(-1)).toMatchObject({ name: test.test_name, isDatabaseAuthoritative: true, ...expected });
  });

  it("lays tariffs over entries of their name and appends the others", () => {
    const entries = buildBillingCatalog(
      [{ id: "z1", test_name: "Serum Zinc", price: 900 }],
      [
        tariff({ service_code: "SRV-CON-0001", service_name: "General OPD Consultation", category: "CONSULTATION", price: 600, description: "Hospital rate" }),
        tariff({ service_code: "SRV-MIS-0009", service_name: "ICU Bed Charge", category: "MISC", price: 9000 }),
        tariff({ service_code: "SRV-PRO-0001", service_name: "Nebulization", category: "PROCEDURE", price: 0 }),
        tariff({ service_code: "", id: "t-77", service_name: "Serum zinc", category: "", price: 950 }),
        tariff({ service_code: "", id: "", service_name: " Night  Round ", category: "", price: 300 }),
      ],
    );
    expect(entries[0]).toMatchObject({ id: "srv-con-opd", price: 600, category: "CONSULTATION", group: "CONSULTATION", description: "Hospital rate", isDatabaseAuthoritative: true });
    expect(find(entries, "ICU Bed Charge")).toMatchObject({ id: "db-SRV-MIS-0009", category: "MISC", group: "BED_CABIN", price: 9000 });
    expect(find(entries, "Nebulization")).toMatchObject({ id: "db-SRV-PRO-0001", group: "EMERGENCY_NURSING", price: 0 });
    // The tariff named like the live test takes its place, category and group.
    expect(find(entries, "Serum Zinc")).toMatchObject({ id: "dyn-lab-z1", category: "LAB", group: "LAB", price: 950 });
    expect(find(entries, " Night  Round ")).toMatchObject({ id: "db-night round", category: "LAB", group: "LAB" });
    expect(entries).toHaveLength(statics + 1 + 3);
  });

  it("a zero-price tariff of a built-in name keeps the built-in price; an inactive one never arrives", () => {
    const entries = buildBillingCatalog(
      [],
      [
        tariff({ service_name: "Oxygen Therapy (Per Hour)", category: "PROCEDURE", price: 0 }),
        tariff({ service_name: "Colonoscopy (Full)", category: "MISC", price: 7000, is_active: false }),
        tariff({ service_name: "Retired Service", price: 50, is_active: false }),
      ],
    );
    expect(find(entries, "Oxygen Therapy (Per Hour)")).toMatchObject({ price: 150, category: "PROCEDURE", isDatabaseAuthoritative: true });
    expect(find(entries, "Colonoscopy (Full)")).toMatchObject({ id: "srv-spec-colon-full", price: 6000, isDatabaseAuthoritative: false });
    expect(find(entries, "Retired Service")).toBeUndefined();
    expect(entries).toHaveLength(statics);
  });

  it("an inactive live test brings no live price", () => {
    const entries = buildBillingCatalog([{ id: "a", test_name: cbc, price: 999, is_active: false }], []);
    expect(entries[cbcPosition]).toMatchObject({ price: 400, isDatabaseAuthoritative: false });
  });
});
