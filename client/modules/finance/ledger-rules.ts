import { formatTakaAmount } from "../../core/format";
import { toPaisa } from "../../core/money";
import type { VoucherRequest } from "./api";
import type { AccountType, FiscalPeriod, JournalLine } from "./types";

export interface VoucherLineDraft {
  key: number;
  accountId: string;
  debit: string;
  credit: string;
}

export interface VoucherForm {
  entryNumber: string;
  entryDate: string;
  description: string;
  lines: VoucherLineDraft[];
}

let lineKeys = 0;
export function emptyVoucherLine(): VoucherLineDraft {
  lineKeys += 1;
  return { key: lineKeys, accountId: "", debit: "", credit: "" };
}

export function emptyVoucherForm(entryNumber: string, entryDate: string): VoucherForm {
  return { entryNumber, entryDate, description: "", lines: [emptyVoucherLine(), emptyVoucherLine()] };
}

// Typing an amount above 0 on one side clears the other: a line is a debit or a credit.
export function setLineAmount(line: VoucherLineDraft, side: "debit" | "credit", value: string): VoucherLineDraft {
  const other = side === "debit" ? "credit" : "debit";
  return { ...line, [side]: value, ...(toPaisa(value) > 0 ? { [other]: "" } : {}) };
}

export interface VoucherTotals {
  debitPaisa: number;
  creditPaisa: number;
  balanced: boolean;
}

// Summed line by line in paisa, so 0.10 + 0.20 against 0.30 balances.
export function voucherTotals(lines: VoucherLineDraft[]): VoucherTotals {
  let debitPaisa = 0;
  let creditPaisa = 0;
  for (const line of lines) {
    debitPaisa += toPaisa(line.debit);
    creditPaisa += toPaisa(line.credit);
  }
  return { debitPaisa, creditPaisa, balanced: debitPaisa === creditPaisa && debitPaisa > 0 };
}

const amountOf = (text: string) => (text.trim() === "" ? 0 : Number(text));

export function buildVoucherRequest(form: VoucherForm, requestId: string): VoucherRequest {
  return {
    requestId,
    entry_number: form.entryNumber.trim(),
    entry_date: form.entryDate,
    description: form.description.trim(),
    lines: form.lines.map((l) => ({ account_id: l.accountId, debit: amountOf(l.debit), credit: amountOf(l.credit), description: "" })),
  };
}

export function matchesAccountSearch(account: { account_code: string; account_name: string }, search: string): boolean {
  const needle = search.trim().toLowerCase();
  return needle === "" || account.account_code.toLowerCase().includes(needle) || account.account_name.toLowerCase().includes(needle);
}

export const ACCOUNT_TYPE_CLASS: Record<AccountType, string> = {
  ASSET: "acc-type-asset",
  LIABILITY: "acc-type-liability",
  EQUITY: "acc-type-equity",
  REVENUE: "acc-type-revenue",
  EXPENSE: "acc-type-expense",
};

// "1010 - Cash in Hand   DR: 500.00"
export function journalLineText(line: JournalLine): { account: string; amount: string } {
  return {
    account: `${line.account_code || "ACC"} - ${line.account_name || "Account"}`,
    amount: line.debit > 0 ? `DR: ${formatTakaAmount(line.debit)}` : `CR: ${formatTakaAmount(line.credit)}`,
  };
}

export function periodStatusMessage(period: FiscalPeriod, closing: boolean): string {
  return `Fiscal period "${period.period_name}" ${closing ? "closed" : "reopened"} successfully.`;
}
