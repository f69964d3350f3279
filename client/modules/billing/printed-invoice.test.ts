import { describe, expect, it } from "vitest";
import type { Invoice } from "./invoice-types";
import { billingReceiptRecord, dhakaIssueDate, slipStatusBadge } from "./printed-invoice";

const invoice = (over: Partial<Invoice> = {}): Invoice => ({
  id: "i-1",
  invoice_number: "INV-2026-0007",
  patient: null,
  items: [{ item_name: "CBC", service_category: "LAB", unit_price: 400, quantity: 2, total_price: 800, reference_id: null }],
  payments: [],
  subtotal: 800,
  discount_amount: 80,
  discount_reason: null,
  tax_amount: 0,
  grand_total: 720,
  paid_amount: 0,
  due_amount: 720,
  status: "UNPAID",
  is_voided: false,
  created_at: "2026-12-15T19:30:00Z",
  ...over,
});

describe("printed invoice", () => {
  it.each([
    [{}, "UNPAID"],
    [{ paid_amount: 220.4, due_amount: 499.6, status: "PARTIAL" as const }, "DUE: ৳500"],
    [{ paid_amount: 720, due_amount: 0, status: "PAID" as const }, "PAID IN FULL"],
    // voiding cancels the due; the slip must not call that paid
    [{ due_amount: 0, status: "VOID" as const, is_voided: true }, "VOID"],
  ])("badge of %j is %s", (over, badge) => {
    expect(slipStatusBadge(invoice(over))).toBe(badge);
  });

  it("dates the bill on the Dhaka calendar", () => {
    // 19:30 UTC is already the next day in Dhaka
    expect(dhakaIssueDate("2026-12-15T19:30:00Z")).toBe("16 Dec 2026");
  });

  it("hands the thermal printer the walk-in defaults and the first payment's method", () => {
    expect(billingReceiptRecord(invoice())).toMatchObject({ patientName: "Hospital Patient", uhid: "VH-P-WALKIN", paymentMethod: "CASH" });
    const paid = invoice({
      patient: { id: "p", full_name: "Rahima", patient_code: "VH-1", phone: null, gender: null, address: null, age: null, blood_group: null },
      payments: [{ receipt_number: "RCP-1", payment_method: "BKASH", amount: 100, created_at: "" }],
    });
    expect(billingReceiptRecord(paid)).toMatchObject({
      patientName: "Rahima",
      uhid: "VH-1",
      paymentMethod: "BKASH",
      items: [{ description: "CBC", qty: 2, unitPrice: 400, total: 800 }],
      total: 720,
      balance: 720,
    });
  });
});
