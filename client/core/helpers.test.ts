import { describe, expect, it, vi, afterEach } from "vitest";
import { calculateAgeFromDOB, formatCurrencyBDT, formatDateBDT, formatTakaAmount } from "./format";
import { getDhakaDateString, getDhakaWeekday } from "./dhaka";
import { formatBDPhoneDisplay, isValidNormalizedBDPhone, normalizeBDPhone } from "./phone";
import { normalizeRole } from "./roles";
import { DEFAULT_ROLE_PERMISSIONS, PERMISSIONS, PERMISSION_KEYS } from "./permissions";
import { HOSPITAL_METADATA } from "./hospital";

describe("normalizeRole", () => {
  it.each([
    [" Lab-Technician ", "lab_technologist"],
    ["viewer", ""],
    ["", ""],
    ["Cashier", "accountant"],
    ["HR Manager", "hr_payroll"],
    ["admin", "hospital_administrator"],
    ["Super  Admin", "super_admin"],
  ])("%j -> %j", (input, expected) => expect(normalizeRole(input)).toBe(expected));
});

describe("Bangladeshi phone numbers", () => {
  it.each([
    ["+880 1712-345678", "01712345678"],
    ["1712345678", "01712345678"],
    ["8801712345678", "01712345678"],
    ["", ""],
  ])("normalizes %j", (input, expected) => expect(normalizeBDPhone(input)).toBe(expected));

  it("accepts only 01[3-9] followed by eight digits", () => {
    expect(isValidNormalizedBDPhone("01712345678")).toBe(true);
    expect(isValidNormalizedBDPhone("01212345678")).toBe(false);
    expect(isValidNormalizedBDPhone("0171234567")).toBe(false);
  });

  it("displays five digits, a hyphen and six", () => {
    expect(formatBDPhoneDisplay("01712345678")).toBe("01712-345678");
    expect(formatBDPhoneDisplay("12345")).toBe("12345");
  });
});

describe("dates and ages", () => {
  afterEach(() => vi.useRealTimers());

  it("age turns on the birthday, not before", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 11, 15, 10, 0, 0));
    expect(calculateAgeFromDOB(new Date(1996, 11, 16))).toBe(29);
    expect(calculateAgeFromDOB(new Date(1996, 11, 15))).toBe(30);
    expect(calculateAgeFromDOB("not a date")).toBe(0);
    expect(calculateAgeFromDOB(new Date(2027, 0, 1))).toBe(0);
  });

  it("Dhaka weekday of a date string does not depend on the machine's zone", () => {
    expect(getDhakaWeekday("2026-01-05")).toBe("MONDAY");
  });

  it("Dhaka date turns at Dhaka midnight", () => {
    expect(getDhakaDateString("2026-01-04T18:30:00Z")).toBe("2026-01-05");
    expect(getDhakaDateString("2026-01-04T17:59:00Z")).toBe("2026-01-04");
  });

  it("formats display dates and falls back to a dash", () => {
    expect(formatDateBDT(new Date(2026, 0, 5))).toBe("05 Jan 2026");
    expect(formatDateBDT("")).toBe("—");
    expect(formatDateBDT("garbage")).toBe("—");
  });
});

describe("formatCurrencyBDT", () => {
  it("uses the taka sign and falls back to ৳0", () => {
    expect(formatCurrencyBDT(undefined)).toBe("৳0");
    expect(formatCurrencyBDT(null)).toBe("৳0");
    expect(formatCurrencyBDT(Number.NaN)).toBe("৳0");
    expect(formatCurrencyBDT(1250.5)).toMatch(/^৳\s?1,250\.5$/);
  });
});

describe("formatTakaAmount", () => {
  it.each([
    [1250.5, "1,250.50"],
    [0, "0.00"],
    [400, "400.00"],
    [undefined, "0.00"],
    [Number.NaN, "0.00"],
  ])("shows %s as %s", (amount, text) => {
    expect(formatTakaAmount(amount)).toBe(text);
  });
});

describe("shared configuration", () => {
  it("has the 127 permission keys under their constant names", () => {
    expect(PERMISSION_KEYS).toHaveLength(127);
    expect(PERMISSIONS.PATIENTS_CREATE).toBe("patients.create");
    expect(PERMISSIONS.REFERRAL_COMMISSION_PAY).toBe("referral.commission.pay");
    expect(DEFAULT_ROLE_PERMISSIONS.super_admin).toHaveLength(127);
    expect(DEFAULT_ROLE_PERMISSIONS.hospital_administrator).not.toContain("settings.manage_roles");
  });

  it("prints the facility id when no registration number is configured", () => {
    expect(HOSPITAL_METADATA.regNo).toBe(HOSPITAL_METADATA.dghsFacilityId);
    expect(HOSPITAL_METADATA.code).toBe("VH");
  });
});
