// An invoice as getInvoicesAction returns it; amounts are decimal taka.
export type InvoiceStatus = "UNPAID" | "PARTIAL" | "PAID" | "VOID";

export interface InvoiceItem {
  id?: string;
  item_name: string;
  service_category: string;
  unit_price: number;
  quantity: number;
  total_price: number;
  reference_id: string | null;
}

export interface InvoicePayment {
  id?: string;
  receipt_number: string;
  payment_method: string;
  amount: number;
  created_at: string;
}

export interface InvoicePatient {
  id: string;
  full_name: string | null;
  patient_code: string | null;
  phone: string | null;
  gender: string | null;
  address: string | null;
  age: number | null;
  blood_group: string | null;
}

export interface Invoice {
  id: string;
  invoice_number: string;
  patient: InvoicePatient | null;
  items: InvoiceItem[];
  payments: InvoicePayment[];
  subtotal: number;
  discount_amount: number;
  discount_reason: string | null;
  tax_amount: number;
  grand_total: number;
  paid_amount: number;
  due_amount: number;
  status: InvoiceStatus;
  is_voided: boolean;
  created_at: string;
}

// One row of the edit dialog.
export interface EditRow {
  category: string;
  itemName: string;
  unitPrice: number;
  quantity: number;
  total: number;
  referenceId: string | null;
}
