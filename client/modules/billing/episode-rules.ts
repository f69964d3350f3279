import type { EpisodeBillingLine, EpisodeBillingOverview, EpisodeInvoice } from "./episode-types";
import type { BillingReceiptRecord } from "./printed-invoice";

// The episode panel's pure rules: what is included in the bill, what it nets to, and the
// statement a print shows.

export const CHARGE_CATEGORIES = [
  { value: "PROCEDURE", label: "Procedure / Surgery" },
  { value: "INVESTIGATION", label: "Diagnostic / Lab" },
  { value: "PHARMACY", label: "Pharmacy / Medicine" },
  { value: "NURSING", label: "Nursing / Care" },
  { value: "OXYGEN", label: "Oxygen / Gas" },
  { value: "AMBULANCE", label: "Ambulance" },
  { value: "EQUIPMENT", label: "Equipment Usage" },
  { value: "MISC", label: "Miscellaneous" },
];

export const EPISODE_CHARGE_PRESETS = [
  { label: "Doctor Visit (৳800)", category: "PROCEDURE", itemName: "Doctor Consultation / Follow-up", price: 800 },
  { label: "Nursing Care (৳500)", category: "NURSING", itemName: "Nursing Care & Vitals Monitoring", price: 500 },
  { label: "Oxygen Supply (৳1,200)", category: "OXYGEN", itemName: "Oxygen Supply (Flow / Cylinder)", price: 1200 },
  { label: "CBC Test (৳500)", category: "INVESTIGATION", itemName: "Complete Blood Count (CBC)", price: 500 },
  { label: "ECG 12-Lead (৳400)", category: "INVESTIGATION", itemName: "12-Lead ECG Test", price: 400 },
  { label: "Dressing (৳350)", category: "PROCEDURE", itemName: "Surgical Wound Dressing", price: 350 },
  { label: "Cannulation (৳200)", category: "PROCEDURE", itemName: "IV Cannulation & Setup", price: 200 },
  { label: "Nebulization (৳250)", category: "PROCEDURE", itemName: "Nebulization Therapy", price: 250 },
  { label: "Ambulance (৳2,500)", category: "AMBULANCE", itemName: "Hospital Emergency Ambulance Service", price: 2500 },
];

export const DISCHARGE_TYPES = [
  { value: "NORMAL", label: "Normal Discharge" },
  { value: "DOR", label: "Discharge on Request (DOR)" },
  { value: "LAMA", label: "Left Against Medical Advice (LAMA)" },
  { value: "REFERRED", label: "Referred to Higher Center" },
  { value: "DECEASED", label: "Deceased" },
];

export const OWES = 0.005;

const paisa = (taka: number) => Math.round((Number(taka) || 0) * 100);

export function includedLines(lines: EpisodeBillingLine[], excluded: ReadonlySet<string>): EpisodeBillingLine[] {
  return lines.filter((l) => !excluded.has(l.reference_id));
}

export interface SettlementFigures {
  unbilled: number;
  totalDiscount: number;
  netPayable: number;
}

// Sums in paisa, so that many lines never drift by a fraction of a taka.
export function settlementFigures(included: EpisodeBillingLine[], admissionDiscount: number, concession: number): SettlementFigures {
  const unbilled = included.reduce((sum, l) => sum + paisa(l.total_price), 0);
  const discount = Math.max(0, paisa(admissionDiscount) + paisa(concession));
  return { unbilled: unbilled / 100, totalDiscount: discount / 100, netPayable: Math.max(0, unbilled - discount) / 100 };
}

// The concession a user may type: 0 up to the unbilled total less the admission discount.
export function maxConcession(unbilled: number, admissionDiscount: number): number {
  return Math.max(0, (paisa(unbilled) - paisa(admissionDiscount)) / 100);
}

// Once this panel settled the episode, the print is that invoice; before, the accrued lines
// under the episode's number.
export function episodeStatement(
  overview: EpisodeBillingOverview,
  settlement: { invoiceId: string; invoiceNumber: string } | null,
  paymentMethod: string,
): BillingReceiptRecord {
  const patientName = overview.patient?.full_name || "Episode Patient";
  const uhid = overview.patient?.patient_code || "VH-P-EPISODE";
  const invoice: EpisodeInvoice | undefined = settlement
    ? overview.invoiceHistory.find((i) => i.id === settlement.invoiceId)
    : undefined;
  if (settlement && invoice) {
    return {
      invoiceNumber: invoice.invoice_number,
      patientName,
      uhid,
      items: invoice.items.map((i) => ({ description: i.item_name, qty: i.quantity, unitPrice: i.unit_price, total: i.total_price })),
      subtotal: invoice.subtotal,
      discount: invoice.discount_amount,
      tax: 0,
      total: invoice.grand_total,
      paid: invoice.paid_amount,
      balance: invoice.due_amount,
      paymentMethod,
      cashierName: "Cashier",
    };
  }
  const total = (paisa(overview.total) - paisa(overview.admissionDiscountAmount)) / 100;
  return {
    invoiceNumber: settlement?.invoiceNumber || (overview.episodeNumber ? `EP-${overview.episodeNumber}` : "STMT"),
    patientName,
    uhid,
    items: overview.lines.map((l) => ({ description: l.item_name, qty: l.quantity, unitPrice: l.unit_price, total: l.total_price })),
    subtotal: overview.total,
    discount: overview.admissionDiscountAmount,
    tax: 0,
    total,
    paid: overview.episodePaid,
    balance: Math.max(0, (paisa(total) - paisa(overview.episodePaid)) / 100),
    paymentMethod,
    cashierName: "Cashier",
  };
}

const dhakaTime = new Intl.DateTimeFormat("en-GB", { dateStyle: "medium", timeStyle: "short", timeZone: "Asia/Dhaka" });

export function formatDhakaDateTime(value: string | null | undefined): string {
  if (!value) return "—";
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? "—" : dhakaTime.format(d);
}
