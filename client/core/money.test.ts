import { describe, expect, it } from "vitest";
import { exactPaisa, toPaisa } from "./money";

describe("toPaisa", () => {
  it.each([
    ["100.005", 10001],
    ["100.00", 10000],
    ["0.1", 10],
    ["12.3", 1230],
    [" 7 ", 700],
    ["0.0049999", 0],
    ["1e-7", 0],
    ["-5", -500],
    ["", 0],
    ["  ", 0],
  ])("reads %j as %d paisa, rounding the third decimal half up like the ledger", (typed, paisa) => {
    expect(toPaisa(typed)).toBe(paisa);
  });

  it.each(["abc", "1e21", "12..5"])("gives no amount for %j", (typed) => {
    expect(toPaisa(typed)).toBeNaN();
  });
});

describe("exactPaisa", () => {
  it.each([
    ["300.30", 30030],
    ["0.01", 1],
    [" 1250 ", 125000],
    ["12.345", null],
    ["-5", null],
    ["1e3", null],
    ["", null],
  ])("reads %j as %j", (typed, paisa) => {
    expect(exactPaisa(typed)).toBe(paisa);
  });
});
