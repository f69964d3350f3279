// What getEpisodeBillingPreviewAction returns: texts as strings, amounts as decimal taka.

export interface EpisodeBillingLine {
  reference_id: string;
  charge_id: string | null;
  is_custom_charge: boolean;
  service_category: string;
  item_name: string;
  unit_price: number;
  quantity: number;
  total_price: number;
  started_at?: string | null;
}

export interface EpisodeServiceWaiver {
  id: string;
  reference_id: string;
  service_category: string;
  item_name: string;
  waived_amount: number;
  waiver_reason: string;
  waived_by: string | null;
  waived_by_name: string;
  created_at: string;
  status: "ACTIVE" | "RESTORED";
}

export interface EpisodeEncounter {
  id: string;
  visit_type: string;
  visit_number: string;
  doctor_name: string | null;
  status: string;
  admitted_at: string;
  discharged_at: string | null;
  opd_fee_snapshot: number;
}

export interface EpisodeResource {
  id: string;
  resource_type: string;
  resource_number: string;
  ward_name: string | null;
  status: string;
  assigned_at: string;
  vacated_at: string | null;
  daily_charge: number;
}

export interface EpisodeCriticalCare {
  id: string;
  unit_name: string | null;
  unit_type: string | null;
  bed_number: string;
  status: string;
  admission_time: string;
  discharge_time: string | null;
  daily_charge: number;
  ventilator_required: boolean;
}

export interface EpisodeInvoice {
  id: string;
  invoice_number: string;
  created_at: string;
  is_episode_settlement: boolean;
  subtotal: number;
  discount_amount: number;
  grand_total: number;
  paid_amount: number;
  due_amount: number;
  status: string;
  items: { item_name: string; quantity: number; unit_price: number; total_price: number; reference_id: string | null }[];
  payments: { receipt_number: string; payment_method: string; payment_date: string; amount: number }[];
}

export interface EpisodePatient {
  id: string;
  full_name: string;
  patient_code: string;
  registration_serial: string | null;
  gender: string | null;
  phone: string | null;
}

export interface EpisodeBillingOverview {
  episodeId: string;
  episodeNumber: string;
  episodeStatus: string;
  patient: EpisodePatient | null;
  primaryVisitId: string | null;
  lines: EpisodeBillingLine[];
  waived_items: EpisodeServiceWaiver[];
  encounters: EpisodeEncounter[];
  resources: EpisodeResource[];
  criticalCare: EpisodeCriticalCare[];
  invoiceHistory: EpisodeInvoice[];
  total: number;
  admissionDiscountAmount: number;
  admissionDiscountReason: string | null;
  referralAgentId: string | null;
  previousInvoiced: number;
  previousPaid: number;
  previousDue: number;
  episodeInvoiced: number;
  episodePaid: number;
  episodeDue: number;
  lifetimeInvoiced: number;
  lifetimePaid: number;
  lifetimeDue: number;
}
