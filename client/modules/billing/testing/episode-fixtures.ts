import type { EpisodeBillingLine, EpisodeBillingOverview } from "../episode-types";

// An unbilled line and an episode overview as the service answers them, for the billing tests.
export const episodeLine = (
  reference_id: string,
  total_price: number,
  extra: Partial<EpisodeBillingLine> = {},
): EpisodeBillingLine => ({
  reference_id,
  charge_id: null,
  is_custom_charge: false,
  service_category: "BED",
  item_name: reference_id,
  unit_price: total_price,
  quantity: 1,
  total_price,
  ...extra,
});

export const episodeOverview = (
  lines: EpisodeBillingLine[],
  extra: Partial<EpisodeBillingOverview> = {},
): EpisodeBillingOverview => ({
  episodeId: "e",
  episodeNumber: "EPI-2026-0007",
  episodeStatus: "OPEN",
  patient: { id: "p", full_name: "Nasrin Akter", patient_code: "VH-P-1", registration_serial: null, gender: "FEMALE", phone: "01712345678" },
  primaryVisitId: null,
  lines,
  waived_items: [],
  encounters: [],
  resources: [],
  criticalCare: [],
  invoiceHistory: [],
  total: lines.reduce((s, l) => s + l.total_price, 0),
  admissionDiscountAmount: 0,
  admissionDiscountReason: null,
  referralAgentId: null,
  previousInvoiced: 0,
  previousPaid: 0,
  previousDue: 0,
  episodeInvoiced: 0,
  episodePaid: 0,
  episodeDue: 0,
  lifetimeInvoiced: 0,
  lifetimePaid: 0,
  lifetimeDue: 0,
  ...extra,
});
