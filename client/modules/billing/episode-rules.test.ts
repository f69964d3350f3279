import { describe, expect, it } from "vitest";
import { episodeStatement, includedLines, maxConcession, settlementFigures } from "./episode-rules";
import { episodeLine, episodeOverview } from "./testing/episode-fixtures";

const line = (reference_id: string, total_price: number) => episodeLine(reference_id, total_price);
const overview = episodeOverview;

describe("episode settlement figures", () => {
  it("nets the admission discount and the concession off the included lines only", () => {
    const lines = [line("BED:a:2026-03-01", 6000), line("LAB:b", 4000), line("CHARGE:c", 999.99)];
    const included = includedLines(lines, new Set(["CHARGE:c"]));
    expect(settlementFigures(included, 500, 200)).toEqual({ unbilled: 10000, totalDiscount: 700, netPayable: 9300 });
    expect(maxConcession(10000, 500)).toBe(9500);
  });

  it("adds many small lines in paisa and never nets below zero", () => {
    const tenths = Array.from({ length: 10 }, (_, i) => line(`L${i}`, 0.1));
    expect(settlementFigures(tenths, 0, 0).unbilled).toBe(1);
    expect(settlementFigures(includedLines(tenths, new Set(tenths.map((l) => l.reference_id))), 500, 0).netPayable).toBe(0);
  });
});

describe("episode statement", () => {
  it("prints the accrued lines under the episode number before a settlement", () => {
    const s = episodeStatement(overview([line("LAB:b", 1000)], { admissionDiscountAmount: 200, episodePaid: 300 }), null, "CASH");
    expect(s).toMatchObject({ invoiceNumber: "EP-EPI-2026-0007", subtotal: 1000, discount: 200, total: 800, paid: 300, balance: 500 });
  });

  it("prints the settlement invoice itself once one was generated here", () => {
    const invoice = {
      id: "inv",
      invoice_number: "INV-2026-0042",
      created_at: "2026-03-02T10:00:00Z",
      is_episode_settlement: true,
      subtotal: 1000,
      discount_amount: 100,
      grand_total: 900,
      paid_amount: 400,
      due_amount: 500,
      status: "PARTIAL",
      items: [{ item_name: "CBC", quantity: 1, unit_price: 1000, total_price: 1000, reference_id: "LAB:b" }],
      payments: [],
    };
    const s = episodeStatement(overview([], { invoiceHistory: [invoice] }), { invoiceId: "inv", invoiceNumber: "INV-2026-0042" }, "BKASH");
    expect(s).toMatchObject({ invoiceNumber: "INV-2026-0042", total: 900, paid: 400, balance: 500, paymentMethod: "BKASH" });
    expect(s.items).toEqual([{ description: "CBC", qty: 1, unitPrice: 1000, total: 1000 }]);
  });
});
