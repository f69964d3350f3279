import { callAction } from "../../core/backend/actions";

// The cashier desk's actions, typed: collection, the day's register, gateway intents and
// drawer closeouts. Amounts are decimal taka.

export interface CashRegisterSummary {
  todayTotalInvoiced: number;
  todayCashCollected: number;
  todayMfsCollected: number;
  todayTotalCollected: number;
  activeInvoiceCount: number;
}

export interface PaymentRecord {
  id: string;
  invoice_id: string;
  receipt_number: string;
  payment_method: string;
  amount: number;
  gateway_transaction_id: string | null;
  notes: string | null;
  payment_date: string;
  created_at: string;
}

export interface PaymentIntent {
  id: string;
  intent_reference: string;
  invoice_id: string | null;
  payable_amount: number;
  provider: string;
  status: string;
  provider_transaction_id: string | null;
  created_at: string;
}

export interface DrawerCloseout {
  id: string;
  cashier_name: string | null;
  opening_float: number;
  cash_collected: number;
  expected_cash: number;
  counted_cash: number;
  variance: number;
  closed_at: string;
}

export interface CollectPaymentRequest {
  invoiceId: string;
  amount: number;
  paymentMethod: string;
  notes?: string;
  requestId: string;
}

export const collectPayment = (input: CollectPaymentRequest) =>
  callAction<{ payment: PaymentRecord; updatedDue: number }>("collectPaymentAction", input);

export const getCashRegisterSummary = () => callAction<{ summary: CashRegisterSummary }>("getCashRegisterSummaryAction");

export const getPaymentIntents = (provider: string) =>
  callAction<{ intents: PaymentIntent[] }>("getPaymentIntentsAction", { provider });

export const recordCashDrawerCloseout = (input: { openingFloat: number; physicalCount: number; requestId: string }) =>
  callAction<{ closeout: DrawerCloseout; closeouts: DrawerCloseout[] }>("recordCashDrawerCloseoutAction", input);

export const getCashDrawerCloseouts = () => callAction<{ closeouts: DrawerCloseout[] }>("getCashDrawerCloseoutsAction");
