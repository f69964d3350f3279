// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { GENERIC_AUTH_MESSAGE, mapSafeAuthError, sanitizeRedirectPath } from "./safe-errors";

describe("sanitizeRedirectPath", () => {
  it.each([
    ["protocol-relative double slash", "//evil.example/phish"],
    ["encoded slash pair after a slash", "/%2F%2Fevil.example"],
    ["lower-case encoded slash pair", "/%2f%2fevil.example"],
    ["doubly encoded slash pair", "/%252F%252Fevil.example"],
    ["encoded backslash", "/%5Cevil.example"],
    ["raw backslash", "/\\evil.example"],
    ["encoded line feed", "/app/billing%0ASet-Cookie:x"],
    ["encoded tab", "/%09/evil.example"],
    ["encoded delete character", "/app%7F"],
    ["raw control character", "/app\u0000"],
    ["script scheme", "/javascript:alert(1)"],
    ["encoded script scheme", "/%6Aavascript:alert(1)"],
    ["data scheme in the query", "/app?u=data:text/html,<script>alert(1)</script>"],
    ["vbscript scheme, any case", "/x?u=VBScript:msgbox"],
    ["absolute address", "https://evil.example/app"],
    ["embedded scheme separator", "/go?to=https://evil.example"],
    ["relative path", "app/billing"],
    ["malformed percent escape", "/app/%E0%A4%A"],
    ["empty text", ""],
    ["only blanks", "   "],
  ])("refuses %s", (_name, path) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(sanitizeRedirectPath(path)).toBe("/app/dashboard");
    log.mockRestore();
  });

  it.each([
    ["/app/billing?tab=invoices", "/app/billing?tab=invoices"],
    ["  /app/patients  ", "/app/patients"],
    ["/app/patients/preview?id=a%2Fb", "/app/patients/preview?id=a%2Fb"],
    ["/", "/"],
  ])("keeps %j as %j", (path, expected) => expect(sanitizeRedirectPath(path)).toBe(expected));

  it("answers anything but a string with the fallback given", () => {
    expect(sanitizeRedirectPath(null, "/reset-password")).toBe("/reset-password");
    expect(sanitizeRedirectPath(42, "/reset-password")).toBe("/reset-password");
    expect(sanitizeRedirectPath("//x", "/reset-password")).toBe("/reset-password");
  });

  it("logs a decoding failure under its tag", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    sanitizeRedirectPath("/%");
    expect(log).toHaveBeenCalledWith("[SafeErrors] decodeURIComponent error:", expect.anything());
    log.mockRestore();
  });
});

describe("mapSafeAuthError", () => {
  it.each([
    ["Invalid login credentials", "ইমেইল অথবা পাসওয়ার্ড সঠিক নয়। অনুগ্রহ করে পরীক্ষা করুন।"],
    ["INVALID_CREDENTIALS", "ইমেইল অথবা পাসওয়ার্ড সঠিক নয়। অনুগ্রহ করে পরীক্ষা করুন।"],
    ["Email not confirmed", "আপনার অ্যাকাউন্টটি এখনো ইমেইল এর মাধ্যমে নিশ্চিত করা হয়নি।"],
    [
      "Email rate limit exceeded",
      "অতিরিক্ত রিকোয়েস্টের কারণে সাময়িকভাবে রিকভারি ইমেইল প্রেরণ স্থগিত আছে। কিছুক্ষণ পর চেষ্টা করুন, অথবা আপনার পাসওয়ার্ড দিয়ে সরাসরি লগইন করুন।",
    ],
    [
      "over_email_send_rate_limit",
      "অতিরিক্ত রিকোয়েস্টের কারণে সাময়িকভাবে রিকভারি ইমেইল প্রেরণ স্থগিত আছে। কিছুক্ষণ পর চেষ্টা করুন, অথবা আপনার পাসওয়ার্ড দিয়ে সরাসরি লগইন করুন।",
    ],
    ["Too many requests", "অতিরিক্ত চেষ্টার কারণে সাময়িকভাবে অনুরোধটি স্থগিত করা হয়েছে। কয়েক মিনিট পর আবার চেষ্টা করুন।"],
    ["Request rate limit reached", "অতিরিক্ত চেষ্টার কারণে সাময়িকভাবে অনুরোধটি স্থগিত করা হয়েছে। কয়েক মিনিট পর আবার চেষ্টা করুন।"],
    ["over_request_rate_limit", "অতিরিক্ত চেষ্টার কারণে সাময়িকভাবে অনুরোধটি স্থগিত করা হয়েছে। কয়েক মিনিট পর আবার চেষ্টা করুন।"],
    ["User disabled", "আপনার অ্যাকাউন্টটি সাময়িকভাবে নিষ্ক্রিয় আছে। সিস্টেম অ্যাডমিনের সাথে যোগাযোগ করুন।"],
    ["user_disabled", "আপনার অ্যাকাউন্টটি সাময়িকভাবে নিষ্ক্রিয় আছে। সিস্টেম অ্যাডমিনের সাথে যোগাযোগ করুন।"],
    ["Database error querying schema", GENERIC_AUTH_MESSAGE],
    ["", GENERIC_AUTH_MESSAGE],
  ])("%j", (message, expected) => expect(mapSafeAuthError(message)).toBe(expected));

  it("treats a missing message as unknown", () => {
    expect(mapSafeAuthError(undefined)).toBe("অ্যালার্ট: লগইন সম্পন্ন করা সম্ভব হয়নি। আপনার ইমেইল ও পাসওয়ার্ড চেক করুন।");
  });
});
