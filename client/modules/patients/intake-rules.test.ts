import { describe, expect, it } from "vitest";
import {
  admissionDiscount,
  applyServiceDefaults,
  bedOrCabinLabel,
  buildIntakeArgs,
  chargePreview,
  concessionProblem,
  criticalCareCardLabel,
  dhakaLocalInput,
  dhakaLocalToIso,
  eligibleCriticalCareBeds,
  emptyIntakeForm,
  otCardLabel,
  submitLabel,
  validateIntake,
  validatePatientOnly,
  type IntakeForm,
} from "./intake-rules";
import type { IntakeOptions, PatientRow } from "./types";

const OPTIONS: IntakeOptions = {
  departments: [{ id: "dep-1", name: "Medicine" }],
  doctors: [{ id: "doc-1", full_name: "Dr. Ayesha", opd_fee: 500, specialization: "Medicine" }],
  beds: [
    { id: "bed-1", bed_number: "BED-101", status: "OCCUPIED", daily_rate: 1200, ward_name: "General Male Ward" },
    { id: "bed-2", bed_number: "BED-102", status: "vacant", daily_rate: 1200, ward_name: "General Female Ward" },
    { id: "bed-icu", bed_number: "ICU-01", status: "AVAILABLE", daily_rate: 5000, ward_name: "ICU Ward" },
    { id: "bed-linked", bed_number: "X-9", status: "VACANT", daily_rate: 4000, critical_care_unit_id: "unit-ccu" },
  ],
  cabins: [{ id: "cab-1", cabin_number: "CABIN-201", status: "VACANT", daily_rate: 2200 }],
  units: [
    { id: "unit-icu", unit_name: "Intensive Care Unit (ICU)", unit_type: "ICU", daily_charge: 5000 },
    { id: "unit-ccu", unit_name: "Coronary Care Unit (CCU)", unit_type: "CCU", daily_charge: 4500 },
  ],
  otRooms: [{ id: "ot-1", room_number: "OT-1", room_name: "Main Surgical Suite" }],
  referralAgents: [],
};

function newForm(patch: Partial<IntakeForm["patient"]> = {}): IntakeForm {
  const f = emptyIntakeForm("NEW", null, Date.UTC(2026, 0, 5, 9, 30));
  f.patient = { ...f.patient, fullName: "Md. Rahim Uddin", phone: "01712345678", ...patch };
  return f;
}

describe("the intake form's checks", () => {
  const problem = (f: IntakeForm, options = OPTIONS, loading = false) => validateIntake(f, options, loading).problem?.message ?? null;

  it("refuses in the desk's order", () => {
    const existing = emptyIntakeForm("EXISTING");
    expect(problem(existing)).toBe("অনুগ্রহ করে বিদ্যমান রোগী অনুসন্ধান করে নির্বাচন করুন (Please select an existing patient).");
    expect(validatePatientOnly(existing)?.message).toBe("অনুগ্রহ করে বিদ্যমান রোগী নির্বাচন করুন / Please select an existing patient.");
    const cases: [Partial<IntakeForm["patient"]>, string | null][] = [
      [{ fullName: " R " }, "রোগীর পূর্ণ নাম আবশ্যক (কমপক্ষে ২ অক্ষর) / Patient full name is required."],
      [{ phone: "  " }, "রোগীর মোবাইল নম্বর আবশ্যক / Patient primary phone is required."],
      [{ phone: "0171234567" }, "সঠিক ১১ ডিজিটের মোবাইল নম্বর দিন (যেমন: 01712345678) / Valid 11-digit mobile number required."],
      [{ phone: "+880 1712-345678" }, null],
    ];
    for (const [patch, want] of cases) expect(problem(newForm(patch))).toBe(want);
  });

  it("refuses IPD with no free bed or cabin, and with both chosen", () => {
    const f = newForm();
    f.services.ipd.enabled = true;
    const full = { ...OPTIONS, beds: OPTIONS.beds.map((b) => ({ ...b, status: "OCCUPIED" })), cabins: [] };
    expect(problem(f, full)).toBe(
      "আইপিডি ভর্তির জন্য বর্তমানে কোনো বেড বা কেবিন খালি নেই। আইপিডি বাদ দিয়ে শুধু রোগী নিবন্ধন করতে নিচের বোতাম চাপুন।",
    );
    f.services.ipd = { ...f.services.ipd, bedId: "bed-2", cabinId: "cab-1" };
    expect(problem(f)).toBe("বেড অথবা কেবিনের যেকোনো একটি নির্বাচন করুন, উভয়টি নয় (Select either IPD bed OR cabin, not both).");
  });

  it("checks critical care and replaces a bed the unit cannot take", () => {
    const f = newForm();
    f.services.criticalCare.enabled = true;
    expect(problem(f, OPTIONS, true)).toBe(
      "ক্রিটিক্যাল কেয়ারের তথ্য লোড হচ্ছে, অনুগ্রহ করে অপেক্ষা করুন... (Loading Critical Care options, please wait...)",
    );
    expect(problem(f)).toBe("ক্রিটিক্যাল কেয়ারের জন্য একটি ইউনিট নির্বাচন করুন (Please select a Critical Care unit).");
    f.services.criticalCare = { ...f.services.criticalCare, unitId: "unit-icu", bedNumber: "BED-102" };
    const checked = validateIntake(f, OPTIONS, false);
    expect(checked.problem).toBeNull();
    expect(checked.services.criticalCare.bedNumber).toBe("ICU-01");
    const noBeds = { ...OPTIONS, beds: OPTIONS.beds.filter((b) => b.id !== "bed-icu") };
    expect(problem(f, noBeds)).toBe(
      "Selected Critical Care unit-এর কোনো vacant bed নেই (No vacant bed available). অন্য কোনো ইউনিট নির্বাচন করুন অথবা সাধারণ IPD অ্যাডমিশন ব্যবহার করুন।",
    );
  });

  it("keeps the concession within its limits", () => {
    const percent = (p: string) => ({ ...newForm(), concession: { kind: "PERCENT" as const, percentage: p, amount: "", reason: "" } });
    const range = "অ্যাডমিশন ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (Admission discount percentage must be between 5% and 60%).";
    expect(problem(percent("3"))).toBe(range);
    expect(problem(percent("61"))).toBe(range);
    for (const ok of ["", "0", "5", "60"]) expect(problem(percent(ok))).toBeNull();
    const fixed = { ...newForm(), concession: { kind: "FIXED" as const, percentage: "", amount: "-1", reason: "" } };
    expect(problem(fixed)).toBe("অ্যাডমিশন ডিসকাউন্ট ঋণাত্মক হতে পারবে না।");
    expect(concessionProblem(percent("3").concession)).toBe("অনুমোদিত অ্যাডমিশন ডিসকাউন্ট শতকরা সীমা ৫% থেকে ৬০% এর মধ্যে হতে হবে।");
    expect(concessionProblem(fixed.concession)).toBe("অ্যাডমিশন ডিসকাউন্ট এর পরিমাণ ধনাত্মক হতে হবে।");
  });
});

describe("charges and the concession sent", () => {
  it("adds the OPD fee and the bed's daily rate, and takes 10% of them", () => {
    const f = newForm();
    f.services.opd = { ...f.services.opd, enabled: true, doctorId: "doc-1" };
    f.services.ipd = { ...f.services.ipd, enabled: true, bedId: "bed-2" };
    const preview = chargePreview(f.services, OPTIONS);
    expect(preview.total).toBe(1700);
    const d = admissionDiscount({ kind: "PERCENT", percentage: "10", amount: "", reason: " staff " }, preview.total);
    expect(d).toEqual({ amount: 170, percentage: 10, reason: "[Admission Discount: 10%] staff" });
  });

  it("rounds a fixed concession to whole taka and counts an empty OT estimate as 6000", () => {
    expect(admissionDiscount({ kind: "FIXED", percentage: "", amount: "250.6", reason: "" }, 0)).toEqual({
      amount: 251,
      percentage: 0,
      reason: "[Admission Concession: ৳251]",
    });
    expect(admissionDiscount({ kind: "PERCENT", percentage: "10", amount: "", reason: "kept" }, 0)).toEqual({
      amount: 0,
      percentage: 10,
      reason: "kept",
    });
    const f = newForm();
    f.services.ot = { ...f.services.ot, enabled: true, estimatedCharge: " " };
    expect(chargePreview(f.services, OPTIONS).total).toBe(6000);
  });
});

describe("the request", () => {
  it("sends the trimmed new patient, the identity number twice, and the Dhaka time as ISO", () => {
    const f = newForm({ fullName: "  Nusrat Jahan ", nid: " 1990123456 ", email: "  " });
    f.encounterAt = "2026-01-05T15:30";
    f.services.opd = { ...f.services.opd, enabled: true, doctorId: "doc-1" };
    const args = buildIntakeArgs(f, f.services, OPTIONS, false);
    expect(args.existingPatientId).toBeNull();
    expect(args.encounterAt).toBe("2026-01-05T09:30:00.000Z");
    expect(args.patient).toMatchObject({ fullName: "Nusrat Jahan", nid: "1990123456", nid_or_birth_cert: "1990123456" });
    expect(args.patient).not.toHaveProperty("email");
    expect(args.services.opd).toMatchObject({ enabled: true, doctorId: "doc-1", departmentId: null });
    expect(args.bypassDuplicateWarning).toBe(false);
  });

  it("sends only the chosen patient's id in existing mode", () => {
    const chosen = { id: "p-1", patient_code: "P-2026-0001", full_name: "Rahim" } as PatientRow;
    const args = buildIntakeArgs(emptyIntakeForm("EXISTING", chosen), emptyIntakeForm().services, OPTIONS, true);
    expect(args.existingPatientId).toBe("p-1");
    expect(args.patient).toBeUndefined();
    expect(args.bypassDuplicateWarning).toBe(true);
  });
});

describe("defaults and labels", () => {
  it("fills an enabled card's empty choices with the first entries", () => {
    const s = emptyIntakeForm().services;
    s.opd.enabled = true;
    s.ipd.enabled = true;
    s.criticalCare.enabled = true;
    const filled = applyServiceDefaults(s, OPTIONS);
    expect(filled.opd).toMatchObject({ departmentId: "dep-1", doctorId: "doc-1" });
    expect(filled.ipd.bedId).toBe("bed-2");
    expect(filled.criticalCare).toMatchObject({ unitId: "unit-icu", bedNumber: "ICU-01", doctorId: "doc-1" });
  });

  it("finds the beds a critical-care unit can take", () => {
    expect(eligibleCriticalCareBeds(OPTIONS.units[1], OPTIONS.beds).map((b) => b.id)).toEqual(["bed-icu", "bed-linked"]);
    expect(eligibleCriticalCareBeds(OPTIONS.units[0], OPTIONS.beds).map((b) => b.id)).toEqual(["bed-icu"]);
  });

  it("subtitles each service card with its choice, else its kind", () => {
    const s = emptyIntakeForm().services;
    expect([bedOrCabinLabel(s, OPTIONS.beds, OPTIONS.cabins), criticalCareCardLabel(s, OPTIONS.units)]).toEqual([
      "Bed / Cabin",
      "ICU / CCU / HDU",
    ]);
    expect(otCardLabel(s)).toBe("Caesarean Secti • ৳6000");
    s.ipd.cabinId = "cab-1";
    s.criticalCare.unitId = "unit-icu";
    s.ot = { ...s.ot, procedureName: "Appendectomy", estimatedCharge: "" };
    expect(bedOrCabinLabel(s, OPTIONS.beds, OPTIONS.cabins)).toBe("CABIN-201");
    expect(criticalCareCardLabel(s, OPTIONS.units)).toBe("ICU • 5000 BDT/day");
    expect(otCardLabel(s)).toBe("Appendectomy • ৳6000");
    s.ot.procedureName = " ";
    expect(otCardLabel(s)).toBe("Surgery / Procedure");
  });

  it("names the submit button by mode and services", () => {
    expect(submitLabel("NEW", true)).toBe("নিবন্ধন ও ভর্তি সম্পন্ন করুন (Register & Create Admissions)");
    expect(submitLabel("NEW", false)).toBe("রোগী নিবন্ধন করুন (Register Patient)");
    expect(submitLabel("EXISTING", true)).toBe("ভর্তি ও সেবা নিশ্চিত করুন (Admit / Create Services)");
    expect(submitLabel("EXISTING", false)).toBe("রোগী নিশ্চিত করুন (Confirm Patient)");
  });

  it("shows the Dhaka wall clock whatever the machine's zone", () => {
    expect(dhakaLocalInput(Date.UTC(2026, 0, 4, 18, 10))).toBe("2026-01-05T00:10");
    expect(dhakaLocalToIso("2026-01-05T00:10")).toBe("2026-01-04T18:10:00.000Z");
    expect(dhakaLocalToIso("")).toBeNull();
  });
});
