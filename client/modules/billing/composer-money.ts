// The counter's bill arithmetic in whole paisa, so that the page shows what the service will store.

export interface InvoiceLineDraft {
  category: string;
  itemName: string;
  unitPrice: number; // taka
  quantity: number;
  referenceId?: string;
}

export type DiscountMode = "PERCENT" | "FIXED";

export interface DiscountInput {
  mode: DiscountMode;
  percent: number; // 0 when the field is empty
  fixedPaisa: number; // 0 when the field is empty
}

const toPaisa = (taka: number) => Math.round((Number.isFinite(taka) ? taka : 0) * 100);

// Half a taka rounds up, as on the counter's paper tables.
const roundToTaka = (paisa: number) => Math.floor((paisa + 50) / 100) * 100;

export function linePaisa(line: Pick<InvoiceLineDraft, "unitPrice" | "quantity">): number {
  const hundredths = Math.round((Number.isFinite(line.quantity) ? line.quantity : 0) * 100);
  return Math.round((toPaisa(line.unitPrice) * hundredths) / 100);
}

export const subtotalPaisa = (lines: readonly InvoiceLineDraft[]) => lines.reduce((sum, l) => sum + linePaisa(l), 0);

export function discountPaisa(subtotal: number, d: DiscountInput): number {
  if (d.mode === "PERCENT" && d.percent > 0) {
    const hundredths = Math.round(d.percent * 100);
    return Math.min(subtotal, Math.floor((subtotal * hundredths + 500_000) / 1_000_000) * 100);
  }
  if (d.mode === "FIXED" && d.fixedPaisa > 0) return Math.min(subtotal, roundToTaka(d.fixedPaisa));
  return 0;
}

export interface ComposerTotals {
  subtotal: number;
  discount: number;
  net: number;
  due: number;
  commission: number;
}

// `ratePercent` is null when no agent earns on this bill.
export function composerTotals(
  lines: readonly InvoiceLineDraft[],
  discount: DiscountInput,
  paymentPaisa: number,
  ratePercent: number | null,
): ComposerTotals {
  const subtotal = subtotalPaisa(lines);
  const d = discountPaisa(subtotal, discount);
  const net = Math.max(0, subtotal - d);
  const rateHundredths = ratePercent === null ? 0 : Math.round(ratePercent * 100);
  return {
    subtotal,
    discount: d,
    net,
    due: Math.max(0, net - Math.max(0, paymentPaisa)),
    commission: Math.floor((net * rateHundredths + 5_000) / 10_000),
  };
}

// What the payment field shows after the lines or the discount change: the whole net payable.
// (The fixed amount as typed could exceed the rounded discount's net by up to half a taka,
// which the service refuses as a payment above the bill.)
export const prefilledPaymentPaisa = (lines: readonly InvoiceLineDraft[], discount: DiscountInput) =>
  composerTotals(lines, discount, 0, null).net;

// A line of the same name (any case) takes the added quantity at its own price.
export function addLine(lines: readonly InvoiceLineDraft[], added: InvoiceLineDraft): InvoiceLineDraft[] {
  const name = added.itemName.trim().toLowerCase();
  const at = lines.findIndex((l) => l.itemName.trim().toLowerCase() === name);
  if (at < 0) return [...lines, added];
  return lines.map((l, i) => (i === at ? { ...l, quantity: l.quantity + added.quantity } : l));
}

export const takaText = (paisa: number) => (paisa / 100).toFixed(2);
