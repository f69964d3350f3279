import { describe, expect, it } from "vitest";
import { unbilledCategory, unbilledImport, type UnbilledLine } from "./unbilled-import";

const line = (reference_id: string, service_category: string | null, unit_price: number | null, quantity: number | null): UnbilledLine => ({
  reference_id,
  service_category,
  item_name: `Item ${reference_id}`,
  unit_price,
  quantity,
});

describe("unbilled import", () => {
  it.each([
    ["lab", "LAB"],
    ["CABIN", "CABIN"],
    ["ECG", "ECG"],
    ["INVESTIGATION", "LAB"],
    ["PROCEDURE", "OT"],
    ["room", "BED"],
    ["OXYGEN", "MISC"],
    [null, "MISC"],
  ])("files %s under %s", (source, category) => {
    expect(unbilledCategory(source)).toBe(category);
  });

  it("turns each line into a draft tied to its charge, price 0 and quantity 1 when missing", () => {
    const r = unbilledImport({ lines: [line("bed:1", "ROOM", 1500, 3), line("oxy:2", "OXYGEN", null, null)] }, "");
    expect(r?.lines).toEqual([
      { category: "BED", itemName: "Item bed:1", unitPrice: 1500, quantity: 3, referenceId: "bed:1" },
      { category: "MISC", itemName: "Item oxy:2", unitPrice: 0, quantity: 1, referenceId: "oxy:2" },
    ]);
    expect([r?.totalPaisa, r?.paymentPaisa, r?.admissionDiscount]).toEqual([4500_00, 4500_00, null]);
  });

  it("brings the admission discount as a fixed concession, with its own or the default reason", () => {
    const lines = [line("a", "LAB", 1000, 1)];
    expect(unbilledImport({ lines, admissionDiscountAmount: 250 }, "")).toMatchObject({
      admissionDiscount: { paisa: 250_00, reason: "ভর্তি ছাড়: ৳250" },
      paymentPaisa: 750_00,
    });
    expect(unbilledImport({ lines, admissionDiscountAmount: 2000, admissionDiscountReason: "Staff family" }, "")).toMatchObject({
      admissionDiscount: { paisa: 2000_00, reason: "Staff family" },
      paymentPaisa: 0,
    });
  });

  it("chooses the episode's agent only when none is chosen", () => {
    const lines = [line("a", "LAB", 100, 1)];
    expect(unbilledImport({ lines, referralAgentId: "agent-1" }, "")?.agentId).toBe("agent-1");
    expect(unbilledImport({ lines, referralAgentId: "agent-1" }, "agent-2")?.agentId).toBeNull();
  });

  it("is nothing when no line is unbilled, so the composed lines stay", () => {
    expect(unbilledImport({ lines: [], admissionDiscountAmount: 100 }, "")).toBeNull();
    expect(unbilledImport({}, "")).toBeNull();
  });
});
