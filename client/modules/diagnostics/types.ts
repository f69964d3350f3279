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
