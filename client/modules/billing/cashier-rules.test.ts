import { describe, expect, it } from "vitest";
import { formatCurrencyBDT } from "../../core/format";
import { AMOUNT_NOT_POSITIVE, collectAmount, drawerBalance, varianceBanner } from "./cashier-rules";
import { channelOptions } from "./payment-channels";

describe("drawer variance", () => {
  it.each([
    ["13500", "success", "✓ ক্যাশ ড্রয়ার সম্পূর্ণ নির্ভুল (Zero Variance)"],
    ["13600", "info", `উদ্বৃত্ত ক্যাশ: +${formatCurrencyBDT(100)} (Cash Surplus)`],
    ["13400", "danger", `ক্যাশ ঘাটতি: ${formatCurrencyBDT(-100)} (Cash Shortage)`],
  ])("with cash 12,500 and a float of 1,000 a count of %s shows the %s banner", (count, tone, text) => {
    const banner = varianceBanner(drawerBalance(12500, "1000", count));
    expect(banner).toEqual({
      tone,
      text,
      detail: `প্রত্যাশিত: ${formatCurrencyBDT(13500)} | হাতে রয়েছে: ${formatCurrencyBDT(Number(count))}`,
    });
  });

  it("shows no banner until a count is typed, and reads a blank or unreadable float as 0", () => {
    expect(varianceBanner(drawerBalance(12500, "1000", ""))).toBeNull();
    expect(drawerBalance(12500, "", "12500").variancePaisa).toBe(0);
    expect(drawerBalance(12500, "abc", "12500").variancePaisa).toBe(0);
  });

  it("balances in whole paisa, never in floating sums", () => {
    expect(drawerBalance(100.1 + 200.2, "", "300.30").variancePaisa).toBe(0);
    expect(drawerBalance(0.1 + 0.2, "0.7", "1.00").variancePaisa).toBe(0);
  });
});

describe("collect-due amount", () => {
  it.each([
    ["700", 1000, { paisa: 70000 }],
    ["999.99", 999.99, { paisa: 99999 }],
    ["0.01", 5, { paisa: 1 }],
    ["0", 1000, { error: AMOUNT_NOT_POSITIVE }],
    ["-10", 1000, { error: AMOUNT_NOT_POSITIVE }],
    ["", 1000, { error: AMOUNT_NOT_POSITIVE }],
    ["10.125", 1000, { error: "Enter the amount in taka with at most two decimals (paisa)." }],
    ["1000.01", 1000, { error: `The amount cannot exceed the due of ${formatCurrencyBDT(1000)}.` }],
  ])("reads %j against a due of %d", (typed, due, expected) => {
    expect(collectAmount(typed, due)).toEqual(expected);
  });
});

describe("payment channels", () => {
  it("offers each dialog its own labels with cash first", () => {
    expect(channelOptions("collect").map((o) => o.label)).toEqual([
      "Cash Counter",
      "bKash Merchant",
      "Nagad",
      "Rocket",
      "Visa / Mastercard",
      "SSLCommerz (Cards & Net Banking)",
    ]);
    expect(channelOptions("issue").map((o) => o.value)).toEqual(["CASH", "BKASH", "NAGAD", "ROCKET", "VISA"]);
    expect(channelOptions("settlement").map((o) => o.value)).toEqual([
      "CASH", "BKASH", "NAGAD", "ROCKET", "VISA", "UPAY", "MASTERCARD", "BANK_TRANSFER",
    ]);
  });
});
