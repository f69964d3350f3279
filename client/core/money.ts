// Taka as typed -> paisa, the way the ledger judges it: the number's own decimals, the third
// rounding half up (100.005 -> 10001). Blank is 0; anything else that is no number is NaN.
export function toPaisa(text: string): number {
  const typed = text.trim();
  if (typed === "") return 0;
  const n = Number(typed);
  if (!Number.isFinite(n)) return Number.NaN;
  const decimal = String(Math.abs(n));
  if (decimal.includes("e")) return Math.abs(n) < 1 ? 0 : Number.NaN;
  const [whole = "0", fraction = ""] = decimal.split(".");
  const digits = `${fraction}000`;
  const paisa = Number(whole) * 100 + Number(digits.slice(0, 2)) + (Number(digits[2]) >= 5 ? 1 : 0);
  return n < 0 ? -paisa : paisa;
}

// An amount the counter takes as typed: digits with at most two decimals, else null (a third
// decimal is a slip to correct, never rounded away).
export function exactPaisa(text: string): number | null {
  const typed = text.trim();
  return /^\d{1,12}(\.\d{1,2})?$/.test(typed) ? toPaisa(typed) : null;
}

export function formatPaisa(paisa: number): string {
  return (paisa / 100).toFixed(2);
}
