import type { EditRow, Invoice, InvoiceStatus } from "./invoice-types";

// The billing ledger's own rules: who edits bills, the list search, and the edit dialog's
// preview arithmetic (the service recomputes and stores the real amounts).

export const STATUS_TABS: ("ALL" | InvoiceStatus)[] = ["ALL", "UNPAID", "PARTIAL", "PAID", "VOID"];

const EDITOR_ROLES = ["super_admin", "admin", "hospital_administrator", "receptionist", "accountant", "finance_admin"];

export function canEditBills(roles: string[], cashierCanEditBills: boolean): boolean {
  return roles.some((r) => EDITOR_ROLES.includes(r)) || (roles.includes("cashier") && cashierCanEditBills);
}

export const isSuperAdmin = (roles: string[]) => roles.includes("super_admin");

export function filterInvoices(invoices: Invoice[], query: string): Invoice[] {
  const q = query.trim().toLowerCase();
  if (!q) return invoices;
  return invoices.filter((i) =>
    [i.invoice_number, i.patient?.full_name, i.patient?.patient_code].some((v) => (v ?? "").toLowerCase().includes(q)),
  );
}

export function statusTone(status: string): "success" | "warning" | "neutral" | "danger" {
  if (status === "PAID") return "success";
  if (status === "PARTIAL") return "warning";
  if (status === "VOID") return "neutral";
  return "danger";
}

// Price times quantity in whole paisa and hundredths, half a paisa rounding up, as the service does.
export function lineTotal(unitPrice: number, quantity: number): number {
  const paisa = Math.round(unitPrice * 100);
  const hundredths = Math.round(quantity * 100);
  return Math.round((paisa * hundredths) / 100) / 100;
}

export function rowsFromInvoice(invoice: Invoice): EditRow[] {
  return invoice.items.map((i) => ({
    category: i.service_category,
    itemName: i.item_name,
    unitPrice: Number(i.unit_price) || 0,
    quantity: Number(i.quantity) || 1,
    total: Number(i.total_price) || 0,
    referenceId: i.reference_id ?? null,
  }));
}

// A typed quantity never goes below 0.01 nor a price below 0; the total follows both.
export function editRow(row: EditRow, change: { quantity?: number; unitPrice?: number }): EditRow {
  const quantity = change.quantity !== undefined ? Math.max(0.01, Number.isFinite(change.quantity) ? change.quantity : 0) : row.quantity;
  const unitPrice = change.unitPrice !== undefined ? Math.max(0, Number.isFinite(change.unitPrice) ? change.unitPrice : 0) : row.unitPrice;
  return { ...row, quantity, unitPrice, total: lineTotal(unitPrice, quantity) };
}

export interface EditPreview {
  subtotal: number;
  grandTotal: number;
  newDue: number;
}

export function editPreview(rows: EditRow[], discount: number, tax: number, paid: number): EditPreview {
  const subtotal = Math.round(rows.reduce((sum, r) => sum + lineTotal(r.unitPrice, r.quantity), 0) * 100) / 100;
  const grandTotal = Math.max(0, subtotal - Math.max(0, discount) + tax);
  return { subtotal, grandTotal, newDue: Math.max(0, grandTotal - paid) };
}

// null when the row may be added, else the message to show.
export function newRowRefusal(name: string, price: number): string | null {
  if (!name.trim()) return "অনুগ্রহ করে সেবার নাম লিখুন।";
  if (!(price > 0)) return "মূল্য অবশ্যই ০ এর বেশি হতে হবে।";
  return null;
}
