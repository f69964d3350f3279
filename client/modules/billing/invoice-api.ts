import { callAction } from "../../core/backend/actions";
import type { Invoice, InvoiceStatus } from "./invoice-types";

// The invoice actions, typed; the billing ledger page reaches the service through here.

export const getInvoices = (status?: InvoiceStatus) =>
  callAction<{ invoices: Invoice[] }>("getInvoicesAction", status ? { status, limit: 200 } : { limit: 200 });

export const getCashierAuthorizationStatus = () =>
  callAction<{ cashierCanEditBills: boolean }>("getCashierAuthorizationStatusAction");

export const toggleCashierEditAuthorization = (allowCashierEdit: boolean) =>
  callAction<{ cashierCanEditBills: boolean }>("toggleCashierEditAuthorizationAction", { allowCashierEdit });

export interface EditInvoiceRequest {
  invoiceId: string;
  items: { category: string; itemName: string; unitPrice: number; quantity: number; referenceId: string | null }[];
  discountAmount: number;
  discountReason: string;
  taxAmount: number;
  notes: string;
}
export const editInvoice = (input: EditInvoiceRequest) =>
  callAction<{ success: boolean; subtotal: number; grandTotal: number; dueAmount: number }>("editInvoiceAction", input);

export const voidInvoice = (invoiceId: string, reason: string) =>
  callAction<{ success: boolean }>("voidInvoiceAction", { invoiceId, reason });

export const deleteInvoice = (invoiceId: string, reason: string) =>
  callAction<{ success: boolean; mode: string; message: string }>("deleteInvoiceAction", { invoiceId, reason });
