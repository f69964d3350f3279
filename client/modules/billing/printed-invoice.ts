import { dhakaClock } from "../../core/shell/dhaka-clock";
import type { Invoice } from "./invoice-types";

// What the printed forms of an invoice say beyond its stored fields.

// A voided bill says so; otherwise a settled bill is paid in full and a part-paid one shows its due.
export function slipStatusBadge(invoice: Pick<Invoice, "is_voided" | "status" | "due_amount" | "paid_amount">): string {
  if (invoice.is_voided || invoice.status === "VOID") return "VOID";
  if (invoice.due_amount <= 0) return "PAID IN FULL";
  if (invoice.paid_amount > 0) return `DUE: ৳${Math.round(invoice.due_amount)}`;
  return "UNPAID";
}

// The issue date on the counter's calendar, whatever the workstation's clock zone.
export function dhakaIssueDate(createdAt: string): string {
  const at = new Date(createdAt);
  return Number.isNaN(at.getTime()) ? "" : dhakaClock(at).date;
}

export function dhakaIssueDateTime(createdAt: string): string {
  const at = new Date(createdAt);
  if (Number.isNaN(at.getTime())) return "";
  const { date, time } = dhakaClock(at);
  return `${date}, ${time}`;
}

export interface BillingReceiptRecord {
  invoiceNumber: string;
  patientName: string;
  uhid: string;
  items: { description: string; qty: number; unitPrice: number; total: number }[];
  subtotal: number;
  discount: number;
  tax: number;
  total: number;
  paid: number;
  balance: number;
  paymentMethod: string;
  cashierName: string;
}

export function billingReceiptRecord(invoice: Invoice): BillingReceiptRecord {
  return {
    invoiceNumber: invoice.invoice_number,
    patientName: invoice.patient?.full_name || "Hospital Patient",
    uhid: invoice.patient?.patient_code || "VH-P-WALKIN",
    items: invoice.items.map((i) => ({ description: i.item_name, qty: i.quantity, unitPrice: i.unit_price, total: i.total_price })),
    subtotal: invoice.subtotal,
    discount: invoice.discount_amount,
    tax: invoice.tax_amount,
    total: invoice.grand_total,
    paid: invoice.paid_amount,
    balance: invoice.due_amount,
    paymentMethod: invoice.payments[0]?.payment_method || "CASH",
    cashierName: "Cashier",
  };
}
