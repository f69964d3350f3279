// The bed board's records as getBedInventoryAction delivers them.

export type UnitStatus = "VACANT" | "OCCUPIED" | "CLEANING" | "MAINTENANCE";

export interface Ward {
  id: string;
  name: string;
  ward_type: string;
  floor_number: string;
  total_beds: number;
}

export interface BedType {
  id: string;
  name: string;
  daily_rate: number | null;
}

export interface AssignedPatient {
  id: string;
  patient_code: string | null;
  full_name: string | null;
  phone: string | null;
  gender: string | null;
}

export interface Assignment {
  id: string;
  visit_id: string | null;
  patient_id: string;
  bed_id: string | null;
  cabin_id: string | null;
  daily_charge: number;
  status: string;
  assigned_at: string | null;
  notes: string | null;
  patient: AssignedPatient | null;
}

export interface Bed {
  id: string;
  bed_number: string;
  ward_id: string;
  bed_type_id: string;
  daily_rate: number | null;
  status: UnitStatus;
  is_active: boolean;
  ward: Ward;
  bed_type: BedType;
  current_assignment?: Assignment | null;
}

export interface Cabin {
  id: string;
  cabin_number: string;
  cabin_type: string;
  floor_number: string;
  daily_rate: number | null;
  // As stored; the board also reads "AVAILABLE" as vacant.
  status: string;
  amenities: string;
  is_active: boolean;
  current_assignment?: Assignment | null;
}

export interface Inventory {
  beds: Bed[];
  cabins: Cabin[];
  wards: Ward[];
}

// The unit a dialog or panel works on.
export type Unit = { kind: "bed"; bed: Bed } | { kind: "cabin"; cabin: Cabin };
