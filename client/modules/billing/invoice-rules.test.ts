import { describe, expect, it } from "vitest";
import { canEditBills, editPreview, editRow, filterInvoices, newRowRefusal } from "./invoice-rules";
import type { EditRow, Invoice } from "./invoice-types";

const row = (unitPrice: number, quantity = 1): EditRow => ({
  category: "LAB",
  itemName: "CBC",
  unitPrice,
  quantity,
  total: unitPrice * quantity,
  referenceId: null,
});

describe("who edits bills", () => {
  it.each([
    [["receptionist"], false, true],
    [["super_admin"], false, true],
    [["accountant"], false, true],
    [["cashier"], false, false],
    [["cashier"], true, true],
    [["doctor"], true, false],
  ])("%j with the cashier flag %s: %s", (roles, flag, allowed) => {
    expect(canEditBills(roles, flag)).toBe(allowed);
  });
});

describe("edit dialog preview", () => {
  it("caps the grand total and due at 0 when the discount exceeds subtotal and tax", () => {
    expect(editPreview([row(500)], 900, 20, 0)).toEqual({ subtotal: 500, grandTotal: 0, newDue: 0 });
  });

  it("takes tax and the paid amount into the due", () => {
    expect(editPreview([row(1000), row(750, 2)], 100, 50, 300)).toEqual({ subtotal: 2500, grandTotal: 2450, newDue: 2150 });
  });

  it("turns a typed quantity of 0 into 0.01 and a negative price into 0", () => {
    expect(editRow(row(1000), { quantity: 0 })).toMatchObject({ quantity: 0.01, total: 10 });
    expect(editRow(row(33.33), { quantity: 1.5 }).total).toBe(50);
    expect(editRow(row(10), { unitPrice: -5 })).toMatchObject({ unitPrice: 0, total: 0 });
  });

  it("refuses a new row without a name or a price above 0", () => {
    expect(newRowRefusal("  ", 100)).toBe("অনুগ্রহ করে সেবার নাম লিখুন।");
    expect(newRowRefusal("CBC", 0)).toBe("মূল্য অবশ্যই ০ এর বেশি হতে হবে।");
    expect(newRowRefusal("CBC", 10)).toBeNull();
  });
});

describe("ledger search", () => {
  const inv = (n: string, name: string | null, code: string) =>
    ({ invoice_number: n, patient: name === null ? null : { full_name: name, patient_code: code } }) as unknown as Invoice;
  const list = [inv("INV-2026-0001", "Rahim Uddin", "VH-010104"), inv("INV-2026-0002", null, ""), inv("INV-2026-0003", "Fatema", "VH-2")];

  it("matches number, name and code case-insensitively", () => {
    expect(filterInvoices(list, " rahim ").map((i) => i.invoice_number)).toEqual(["INV-2026-0001"]);
    expect(filterInvoices(list, "vh-2")).toHaveLength(1);
    expect(filterInvoices(list, "inv-2026")).toHaveLength(3);
    expect(filterInvoices(list, "")).toHaveLength(3);
  });
});
