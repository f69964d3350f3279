import type { OrderParameter, OrderPatient, OrderTest } from "./types";

// What result entry and the printed report decide about a test and its values, apart from the screen.

type Ranges = Pick<OrderParameter, "reference_range_male" | "reference_range_female" | "reference_range_child">;

// The range that fits the patient: a child's below 12 years, else a woman's, else the male range.
// Age comes from the date of birth, else the recorded age; with neither, only gender decides.
export function chosenRange(p: Ranges, patient: Pick<OrderPatient, "gender" | "age"> | undefined): string {
  const age = patient?.age;
  if (age != null && age < 12 && p.reference_range_child) return p.reference_range_child;
  if ((patient?.gender ?? "").toLowerCase() === "female" && p.reference_range_female) return p.reference_range_female;
  return p.reference_range_male ?? "";
}

const DESCRIPTIVE_CODES = ["XRAY", "USG", "ECG", "ECHO"] as const;

export function isDescriptiveTest(test: Pick<OrderTest, "test_code" | "specimen_type">): boolean {
  const code = test.test_code.toUpperCase();
  return test.specimen_type === "None" || DESCRIPTIVE_CODES.some((k) => code.includes(k));
}

export type TemplateKind = (typeof DESCRIPTIVE_CODES)[number];

export const TEMPLATE_BUTTONS: Record<TemplateKind, string> = {
  XRAY: "Chest X-Ray টেমপ্লেট",
  USG: "USG Abdomen টেমপ্লেট",
  ECG: "ECG টেমপ্লেট",
  ECHO: "Echo টেমপ্লেট",
};

// The template buttons a descriptive test offers, by its code.
export const templatesFor = (testCode: string): TemplateKind[] =>
  DESCRIPTIVE_CODES.filter((k) => testCode.toUpperCase().includes(k));

export const FINDINGS_TEMPLATES: Record<TemplateKind, string> = {
  XRAY: [
    "CHEST X-RAY (P/A VIEW):",
    "• Bilateral lung fields appear normal without any focal consolidation or active infiltration.",
    "• Both costophrenic and cardiophrenic angles are sharp and clear.",
    "• Cardiac silhouette and cardiothoracic ratio are within normal limits (CTR < 50%).",
    "• Thoracic bony cage, ribs, and surrounding soft tissues appear unremarkable.",
    "",
    "IMPRESSION: Normal radiological study of chest.",
  ].join("\n"),
  USG: [
    "ULTRASONOGRAPHY OF WHOLE ABDOMEN:",
    "• Liver: Normal in size, contour, and homogeneous echotexture. No focal lesion or mass.",
    "• Gallbladder: Well distended, wall thickness normal (< 3mm), lumen acoustic-free, no calculus.",
    "• Spleen & Pancreas: Normal in size, outline, and parenchyma.",
    "• Kidneys: Both kidneys are normal in size, shape, and cortical thickness. Corticomedullary differentiation preserved. No hydronephrosis or calculus.",
    "• Urinary Bladder: Smooth mucosal wall, well distended, lumen free of mass/calculus.",
    "",
    "IMPRESSION: Normal whole abdominal ultrasound study.",
  ].join("\n"),
  ECG: [
    "12-LEAD RESTING ELECTROCARDIOGRAM:",
    "• Heart Rate: 74 bpm (Regular sinus rhythm).",
    "• P-wave, PR interval: 0.16 sec (Normal).",
    "• QRS Complex: 0.08 sec (Normal axis, no hypertrophy pattern).",
    "• ST-T Segment: Isoelectric, no significant ST elevation, depression, or T-wave inversion.",
    "",
    "IMPRESSION: Normal 12-lead Electrocardiogram (Sinus Rhythm).",
  ].join("\n"),
  ECHO: [
    "2D ECHOCARDIOGRAPHY WITH COLOR DOPPLER:",
    "• Normal cardiac chamber dimensions.",
    "• Left ventricular systolic function preserved (LVEF: 62%).",
    "• Normal wall motion at rest, no regional wall motion abnormality (RWMA).",
    "• Normal valve morphology with laminar color Doppler flow patterns.",
    "• Pericardium is normal, no effusion.",
    "",
    "IMPRESSION: Normal 2D Echocardiogram with preserved LV systolic function.",
  ].join("\n"),
};

type NormalSet = ReadonlyArray<readonly [name: string, value: string]>;

const NORMAL_SETS: ReadonlyArray<readonly [keys: readonly string[], set: NormalSet]> = [
  [
    ["CBC"],
    [
      ["Hemoglobin (Hb)", "14.2"],
      ["Erythrocyte Sedimentation Rate (ESR)", "10"],
      ["Total White Blood Cell Count (WBC)", "7500"],
      ["Platelet Count", "280"],
      ["Neutrophils", "62"],
      ["Lymphocytes", "30"],
      ["Eosinophils", "04"],
      ["Monocytes", "04"],
    ],
  ],
  [["FBS", "SUGAR"], [["Fasting Blood Sugar (FBS)", "95"]]],
  [["RBS"], [["Random Blood Sugar (RBS)", "115"]]],
  [["CREAT"], [["Serum Creatinine", "0.95"]]],
  [
    ["LIPID"],
    [
      ["Total Cholesterol", "175"],
      ["Triglycerides", "135"],
      ["HDL Cholesterol", "46"],
      ["LDL Cholesterol", "98"],
    ],
  ],
  [
    ["URINE"],
    [
      ["Colour", "Straw"],
      ["Appearance", "Clear"],
      ["Pus Cells", "2-3"],
      ["RBCs", "Nil"],
      ["Epithelial Cells", "1-2"],
      ["Albumin", "Nil"],
      ["Sugar", "Nil"],
    ],
  ],
];

// The normal values "auto-fill" writes for a test, by the first set whose key its code holds.
export function normalValueSet(testCode: string): NormalSet | null {
  const code = testCode.toUpperCase();
  return NORMAL_SETS.find(([keys]) => keys.some((k) => code.includes(k)))?.[1] ?? null;
}

// The report's method line, from the most specific technique among the order's tests.
export function methodLine(tests: Pick<OrderTest, "test_code" | "specimen_type">[]): string {
  const codes = tests.map((t) => t.test_code.toUpperCase());
  const specimens = tests.map((t) => t.specimen_type.toLowerCase());
  if (codes.some((c) => c.includes("XRAY"))) return "Digital High-Frequency Radiography (P/A View)";
  if (codes.some((c) => c.includes("USG"))) return "High-Resolution Real-Time Ultrasonography (3.5/5.0 MHz)";
  if (codes.some((c) => c.includes("ECG"))) return "12-Lead Standard Electrocardiogram (50 mm/s)";
  if (specimens.includes("blood")) return "Automated Photometric & Five-Part Differential Flow Cytometry";
  if (specimens.includes("urine")) return "Automated Urine Chemistry & Brightfield Microscopic Examination";
  return "Standard Certified Hospital Laboratory Protocol";
}
