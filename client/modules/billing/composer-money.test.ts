import { describe, expect, it } from "vitest";
import { addLine, composerTotals, prefilledPaymentPaisa, type DiscountInput, type InvoiceLineDraft } from "./composer-money";

const line = (unitPrice: number, quantity = 1, itemName = "CBC"): InvoiceLineDraft => ({ category: "LAB", itemName, unitPrice, quantity });
const percent = (p: number): DiscountInput => ({ mode: "PERCENT", percent: p, fixedPaisa: 0 });
const fixed = (taka: number): DiscountInput => ({ mode: "FIXED", percent: 0, fixedPaisa: Math.round(taka * 100) });

describe("composer totals", () => {
  it.each([
    ["10 % of 1,234 rounds 123.40 down", [line(1234)], percent(10), 123_00, 1111_00],
    ["12.5 % of 1,234 rounds 154.25 down", [line(1234)], percent(12.5), 154_00, 1080_00],
    ["10 % of 1,005 rounds the half taka up", [line(1005)], percent(10), 101_00, 904_00],
    ["an empty percent is no discount", [line(500)], percent(0), 0, 500_00],
    ["a fixed amount rounds to the taka", [line(500)], fixed(10.5), 11_00, 489_00],
    ["a fixed amount above the subtotal stops at it", [line(500)], fixed(900), 500_00, 0],
    ["paisa prices and quantities add exactly", [line(0.1, 3), line(0.2)], percent(0), 0, 50],
  ])("%s", (_, lines, discount, d, net) => {
    const t = composerTotals(lines, discount, 0, null);
    expect([t.discount, t.net]).toEqual([d, net]);
  });

  it("takes the due after the payment and never below 0", () => {
    expect(composerTotals([line(1000)], percent(10), 400_00, null).due).toBe(500_00);
    expect(composerTotals([line(1000)], percent(10), 2000_00, null).due).toBe(0);
  });

  it("earns commission on the net, half a paisa up, nothing without an agent", () => {
    // 1,111 at 7.5 % = 83.325 -> 83.33
    expect(composerTotals([line(1234)], percent(10), 0, 7.5).commission).toBe(83_33);
    expect(composerTotals([line(1234)], percent(10), 0, null).commission).toBe(0);
  });

  it("pre-fills the payment with the net payable, never above it", () => {
    expect(prefilledPaymentPaisa([line(1234)], percent(10))).toBe(1111_00);
    // a fixed 10.60 is a discount of 11: the payment must not be 989.40 on a bill of 989
    expect(prefilledPaymentPaisa([line(1000)], fixed(10.6))).toBe(989_00);
    expect(prefilledPaymentPaisa([line(100)], fixed(500))).toBe(0);
  });
});

describe("adding lines", () => {
  it("merges a name given again, in any case, keeping the first price", () => {
    let lines: InvoiceLineDraft[] = [];
    for (let i = 0; i < 3; i++) lines = addLine(lines, line(400));
    lines = addLine(lines, line(999, 2, "cbc"));
    expect(lines).toEqual([line(400, 5)]);
  });

  it("keeps other names as their own lines", () => {
    const lines = addLine(addLine([], line(5, 10, "Napa (Tablet)")), line(40, 1, "Napa (Syrup)"));
    expect(lines.map((l) => l.itemName)).toEqual(["Napa (Tablet)", "Napa (Syrup)"]);
  });
});
