import { subtotalPaisa, type InvoiceLineDraft } from "./composer-money";

// The patient's unbilled episode services as invoice lines, each tied to its accrued charge.

export interface UnbilledLine {
  reference_id: string;
  service_category?: string | null;
  item_name: string;
  unit_price?: number | null;
  quantity?: number | null;
}

export interface UnbilledOverview {
  lines?: UnbilledLine[] | null;
  admissionDiscountAmount?: number | null;
  admissionDiscountReason?: string | null;
  referralAgentId?: string | null;
}

const LINE_CATEGORIES = new Set(["CONSULTATION", "LAB", "XRAY", "USG", "ECG", "PHARMACY", "BED", "CABIN", "OT", "AMBULANCE", "MISC"]);
const RENAMED: Readonly<Record<string, string>> = { INVESTIGATION: "LAB", PROCEDURE: "OT", ROOM: "BED" };

export function unbilledCategory(serviceCategory: string | null | undefined): string {
  const c = (serviceCategory ?? "").toUpperCase();
  if (LINE_CATEGORIES.has(c)) return c;
  return RENAMED[c] ?? "MISC";
}

export interface UnbilledImport {
  lines: InvoiceLineDraft[];
  totalPaisa: number;
  // Set when the admission agreed a discount: the composer switches to a fixed concession.
  admissionDiscount: { paisa: number; reason: string } | null;
  paymentPaisa: number;
  // The episode's agent, when the cashier has not chosen one yet.
  agentId: string | null;
}

// null when there is nothing unbilled: the composer then keeps its lines.
export function unbilledImport(overview: UnbilledOverview, chosenAgentId: string): UnbilledImport | null {
  const source = overview.lines ?? [];
  if (source.length === 0) return null;
  const lines = source.map((l) => ({
    category: unbilledCategory(l.service_category),
    itemName: l.item_name,
    unitPrice: typeof l.unit_price === "number" && Number.isFinite(l.unit_price) ? l.unit_price : 0,
    quantity: typeof l.quantity === "number" && Number.isFinite(l.quantity) ? l.quantity : 1,
    referenceId: l.reference_id,
  }));
  const totalPaisa = subtotalPaisa(lines);
  const discount = Math.round((overview.admissionDiscountAmount ?? 0) * 100);
  const admissionDiscount =
    discount > 0 ? { paisa: discount, reason: overview.admissionDiscountReason || `ভর্তি ছাড়: ৳${discount / 100}` } : null;
  return {
    lines,
    totalPaisa,
    admissionDiscount,
    paymentPaisa: Math.max(0, totalPaisa - (admissionDiscount?.paisa ?? 0)),
    agentId: overview.referralAgentId && !chosenAgentId ? overview.referralAgentId : null,
  };
}
