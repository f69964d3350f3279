type DateInput = Date | string | null | undefined;

function parseDate(value: DateInput): Date | null {
  if (!value) return null;
  const d = value instanceof Date ? value : new Date(value);
  return Number.isNaN(d.getTime()) ? null : d;
}

export function calculateAgeFromDOB(dob: DateInput): number {
  const birth = parseDate(dob);
  if (!birth) return 0;
  const today = new Date();
  let age = today.getFullYear() - birth.getFullYear();
  const month = today.getMonth() - birth.getMonth();
  if (month < 0 || (month === 0 && today.getDate() < birth.getDate())) age -= 1;
  return Math.max(0, age);
}

const currency = new Intl.NumberFormat("en-BD", {
  style: "currency",
  currency: "BDT",
  minimumFractionDigits: 0,
  maximumFractionDigits: 2,
});

export function formatCurrencyBDT(amount: number | null | undefined): string {
  if (typeof amount !== "number" || Number.isNaN(amount)) return "৳0";
  return currency.format(amount).replace(/BDT/g, "৳");
}

const displayDate = new Intl.DateTimeFormat("en-GB", { day: "2-digit", month: "short", year: "numeric" });

export function formatDateBDT(value: DateInput): string {
  const d = parseDate(value);
  return d ? displayDate.format(d) : "—";
}

const twoDecimals = new Intl.NumberFormat("en-BD", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

// A price as the fee schedules list it: "en-BD" grouping, always two decimals ("1,250.00").
export function formatTakaAmount(amount: number | null | undefined): string {
  return twoDecimals.format(typeof amount === "number" && Number.isFinite(amount) ? amount : 0);
}
