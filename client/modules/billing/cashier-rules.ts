import { formatCurrencyBDT } from "../../core/format";
import { exactPaisa, toPaisa } from "../../core/money";

// The cashier desk's arithmetic, in whole paisa so that 100.10 + 200.20 counts as 300.30.

const taka = (paisa: number) => formatCurrencyBDT(paisa / 100);
const typedPaisa = (text: string) => {
  const paisa = toPaisa(text);
  return Number.isFinite(paisa) ? paisa : 0;
};

export interface DrawerBalance {
  floatPaisa: number;
  cashPaisa: number;
  expectedPaisa: number;
  countedPaisa: number;
  // null until a physical count is typed
  variancePaisa: number | null;
}

export function drawerBalance(cashCollected: number, floatText: string, countText: string): DrawerBalance {
  const floatPaisa = Math.max(0, typedPaisa(floatText));
  const cashPaisa = Math.round(cashCollected * 100);
  const expectedPaisa = cashPaisa + floatPaisa;
  const countedPaisa = typedPaisa(countText);
  return {
    floatPaisa,
    cashPaisa,
    expectedPaisa,
    countedPaisa,
    variancePaisa: countText.trim() === "" ? null : countedPaisa - expectedPaisa,
  };
}

export interface VarianceBanner {
  tone: "success" | "info" | "danger";
  text: string;
  detail: string;
}

export function varianceBanner(balance: DrawerBalance): VarianceBanner | null {
  const v = balance.variancePaisa;
  if (v === null) return null;
  const detail = `প্রত্যাশিত: ${taka(balance.expectedPaisa)} | হাতে রয়েছে: ${taka(balance.countedPaisa)}`;
  if (v === 0) return { tone: "success", text: "✓ ক্যাশ ড্রয়ার সম্পূর্ণ নির্ভুল (Zero Variance)", detail };
  if (v > 0) return { tone: "info", text: `উদ্বৃত্ত ক্যাশ: +${taka(v)} (Cash Surplus)`, detail };
  return { tone: "danger", text: `ক্যাশ ঘাটতি: ${taka(v)} (Cash Shortage)`, detail };
}

export const AMOUNT_NOT_POSITIVE = "Payment amount must be greater than zero.";

// The collect-due amount: above 0, two decimals at most, not above the due.
export function collectAmount(text: string, due: number): { paisa: number } | { error: string } {
  const paisa = exactPaisa(text);
  if (paisa === null) {
    const n = Number(text.trim());
    if (text.trim() === "" || (Number.isFinite(n) && n <= 0)) return { error: AMOUNT_NOT_POSITIVE };
    return { error: "Enter the amount in taka with at most two decimals (paisa)." };
  }
  if (paisa <= 0) return { error: AMOUNT_NOT_POSITIVE };
  const duePaisa = Math.round(due * 100);
  if (paisa > duePaisa) return { error: `The amount cannot exceed the due of ${taka(duePaisa)}.` };
  return { paisa };
}
