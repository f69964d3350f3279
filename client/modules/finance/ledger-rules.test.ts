import { describe, expect, it } from "vitest";
import {
  buildVoucherRequest,
  emptyVoucherLine,
  journalLineText,
  matchesAccountSearch,
  setLineAmount,
  voucherTotals,
  type VoucherLineDraft,
} from "./ledger-rules";

const line = (debit: string, credit: string, accountId = "a"): VoucherLineDraft => ({ ...emptyVoucherLine(), accountId, debit, credit });

describe("voucher totals", () => {
  it("balances 0.10 + 0.20 against 0.30 although the floating sums differ", () => {
    expect(voucherTotals([line("0.10", ""), line("0.20", ""), line("", "0.30")])).toEqual({ debitPaisa: 30, creditPaisa: 30, balanced: true });
  });

  it("rounds each line to the paisa before comparing, and wants something on them", () => {
    expect(voucherTotals([line("100.005", ""), line("", "100.00")])).toEqual({ debitPaisa: 10001, creditPaisa: 10000, balanced: false });
    expect(voucherTotals([line("", ""), line("", "")]).balanced).toBe(false);
    expect(voucherTotals([line("abc", ""), line("", "abc")]).balanced).toBe(false);
  });
});

describe("a voucher line", () => {
  it("is a debit or a credit: an amount above 0 on one side clears the other", () => {
    expect(setLineAmount(line("", "40"), "debit", "25")).toMatchObject({ debit: "25", credit: "" });
    expect(setLineAmount(line("25", ""), "credit", "10")).toMatchObject({ debit: "", credit: "10" });
    expect(setLineAmount(line("", "40"), "debit", "0")).toMatchObject({ debit: "0", credit: "40" });
    expect(setLineAmount(line("", "40"), "debit", "")).toMatchObject({ debit: "", credit: "40" });
  });

  it("is sent with its amounts as numbers and an empty description", () => {
    const request = buildVoucherRequest(
      { entryNumber: " JV-000124 ", entryDate: "2026-12-01", description: " Rent ", lines: [line("1250.5", "", "cash"), line("", "1250.50", "rent")] },
      "req-1",
    );
    expect(request).toEqual({
      requestId: "req-1",
      entry_number: "JV-000124",
      entry_date: "2026-12-01",
      description: "Rent",
      lines: [
        { account_id: "cash", debit: 1250.5, credit: 0, description: "" },
        { account_id: "rent", debit: 0, credit: 1250.5, description: "" },
      ],
    });
  });
});

describe("display", () => {
  it("finds accounts by code or name in any case", () => {
    const account = { account_code: "1010", account_name: "Cash in Hand" };
    expect(matchesAccountSearch(account, "101")).toBe(true);
    expect(matchesAccountSearch(account, "CASH")).toBe(true);
    expect(matchesAccountSearch(account, " ")).toBe(true);
    expect(matchesAccountSearch(account, "bank")).toBe(false);
  });

  it("names a journal line by its account and side", () => {
    const base = { id: "l", account_id: "a", description: null };
    expect(journalLineText({ ...base, debit: 500, credit: 0, account_code: "1010", account_name: "Cash in Hand" })).toEqual({
      account: "1010 - Cash in Hand",
      amount: "DR: 500.00",
    });
    expect(journalLineText({ ...base, debit: 0, credit: 1250.5, account_code: null, account_name: null })).toEqual({
      account: "ACC - Account",
      amount: "CR: 1,250.50",
    });
  });
});
