// Records of the diagnostic test catalogue as the service sends them.

export interface OrderableTest {
  id: string;
  test_name: string;
  test_code: string;
  price: number;
  specimen_type: string;
}

export interface DiagnosticTest extends OrderableTest {
  category_id: string | null;
  category_name: string;
  delivery_turnaround_hours: number;
  has_numerical_parameters: boolean;
  is_active: boolean;
  created_at?: string;
}

export interface DiagnosticCategory {
  id: string;
  category_name: string;
  category_code: string;
  description?: string;
}

// Diagnostic orders as the laboratory's loader returns them.

export type OrderStatus = "ORDERED" | "PAID" | "SAMPLE_COLLECTED" | "PROCESSING" | "VERIFIED" | "DELIVERED";

export interface OrderParameter {
  id: string; // a stored parameter's id, or "param-<test id>-<n>" proposed from a built-in panel
  test_id: string;
  parameter_name: string;
  unit: string | null;
  reference_range_male: string | null;
  reference_range_female: string | null;
  reference_range_child: string | null;
  observed_value: string;
  is_abnormal: boolean;
}

export interface OrderSample {
  barcode: string;
  specimen_type: string;
  collected_at: string;
}

export interface OrderTest {
  id: string; // the order item
  test_id: string;
  test_name: string;
  test_code: string;
  price: number;
  specimen_type: string;
  status: string;
  parameters: OrderParameter[];
  descriptive_findings: string | null;
  sample: OrderSample | null;
}

export interface OrderPatient {
  id: string;
  patient_code: string;
  full_name: string;
  gender: string | null;
  phone: string | null;
  date_of_birth: string | null;
  age: number | null; // whole years; null when neither a date of birth nor an age is on file
}

export interface DiagnosticOrder {
  id: string;
  order_number: string;
  patient_id: string;
  visit_id: string | null;
  referred_by_doctor_id: string | null;
  status: OrderStatus;
  clinical_notes: string | null;
  verified_by_profile_id: string | null;
  verified_at: string | null;
  pathologist_remarks: string | null;
  created_at: string;
  updated_at: string;
  barcode: string;
  total_amount: number;
  patient?: OrderPatient;
  doctor?: { id: string; full_name: string };
  verified_by_doctor?: { id: string; full_name: string };
  tests: OrderTest[];
}
