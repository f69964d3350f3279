import { describe, expect, it } from "vitest";
import { bedsFor, counters, matchesSearch, unitFor, vitalsLine } from "./care-rules";
import type { CareAdmission, CareUnit, VacantBed } from "./types";

const unit = (id: string, unit_type: CareUnit["unit_type"]): CareUnit => ({
  id,
  unit_name: `${unit_type} unit`,
  unit_type,
  floor: null,
  total_beds: 4,
  daily_charge: 8000,
  is_active: true,
});

const row = (over: Partial<CareAdmission>): CareAdmission => ({
  id: "a1",
  patient_id: "p1",
  unit_id: "u1",
  bed_number: "ICU-07",
  initial_diagnosis: "Sepsis",
  ventilator_required: false,
  admitting_doctor_id: null,
  status: "admitted",
  admission_time: "2026-12-15T10:00:00Z",
  daily_charge: 8000,
  patient: { id: "p1", patient_code: "VH-0042", full_name: "Rina Akter", phone: null, gender: "FEMALE" },
  unit: { id: "u1", unit_name: "Main ICU", unit_type: "ICU" },
  latest_vitals: null,
  open_alerts: 0,
  ...over,
});

describe("critical care page rules", () => {
  it("counts ventilated patients and open alerts over the loaded rows", () => {
    const rows = [row({ ventilator_required: true, open_alerts: 2 }), row({ id: "a2", open_alerts: 1 }), row({ id: "a3" })];
    expect(counters(rows)).toEqual({ active: 3, ventilated: 1, alerts: 3 });
  });

  it("searches code, name and bed without regard to case", () => {
    const r = row({});
    expect(["vh-0042", "rina", "icu-07", "  "].map((q) => matchesSearch(r, q))).toEqual([true, true, true, true]);
    expect(matchesSearch(row({ patient: { ...r.patient, full_name: null, patient_code: null } }), "rina")).toBe(false);
  });

  it("offers a unit its own beds and unlinked beds of its prefix, never another unit's", () => {
    const beds: VacantBed[] = [
      { id: "b1", bed_number: "ICU-01", status: "VACANT", ward_name: null, critical_care_unit_id: "u1", daily_rate: null },
      { id: "b2", bed_number: "ICU-02", status: "VACANT", ward_name: null, critical_care_unit_id: "u9", daily_rate: null },
      { id: "b3", bed_number: "ICU-03", status: "VACANT", ward_name: null, critical_care_unit_id: null, daily_rate: null },
    ];
    expect(bedsFor(unit("u1", "ICU"), beds).map((b) => b.id)).toEqual(["b1", "b3"]);
    expect(bedsFor(undefined, beds)).toEqual([]);
    expect(unitFor([unit("u1", "ICU"), unit("u2", "CCU")], "CCU")?.id).toBe("u2");
    expect(unitFor([unit("u1", "ICU")], "PICU")?.id).toBe("u1");
  });

  it("shows the newest vitals or says none were taken", () => {
    expect(vitalsLine(row({}))).toBe("Not recorded");
    expect(vitalsLine(row({ latest_vitals: { spo2: 88, heart_rate: 120, bp: "120/80", gcs: 6, recorded_at: "" } }))).toBe(
      "SpO2: 88% | BP: 120/80 | GCS: 6",
    );
  });
});
