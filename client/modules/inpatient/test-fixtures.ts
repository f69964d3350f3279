import type { Assignment, Bed, Cabin, Ward } from "./types";

// Board records for the tests of this folder.

export const ward = (id: string, name: string, ward_type = "GENERAL"): Ward => ({ id, name, ward_type, floor_number: "2nd Floor", total_beds: 0 });

export const assignment = (patientName: string): Assignment => ({
  id: `a-${patientName}`,
  visit_id: "v-1",
  patient_id: `p-${patientName}`,
  bed_id: null,
  cabin_id: null,
  daily_charge: 1200,
  status: "ACTIVE",
  assigned_at: "2026-01-05T04:00:00Z",
  notes: null,
  patient: { id: `p-${patientName}`, patient_code: "P-2026-0001", full_name: patientName, phone: "01711000001", gender: "MALE" },
});

export function bed(number: string, w: Ward, overrides: Partial<Bed> = {}): Bed {
  return {
    id: `b-${number}`,
    bed_number: number,
    ward_id: w.id,
    bed_type_id: "gen",
    daily_rate: 1000,
    status: "VACANT",
    is_active: true,
    ward: w,
    bed_type: { id: "gen", name: "General Bed", daily_rate: 1000 },
    ...overrides,
  };
}

export function cabin(number: string, overrides: Partial<Cabin> = {}): Cabin {
  return {
    id: `c-${number}`,
    cabin_number: number,
    cabin_type: "AC_DELUXE",
    floor_number: "5th Floor",
    daily_rate: 2500,
    status: "VACANT",
    amenities: "AC, TV",
    is_active: true,
    ...overrides,
  };
}
