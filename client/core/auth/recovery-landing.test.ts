// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { AuthError } from "../backend/auth-client";
import { handleRecovery, type RecoveryStep } from "./recovery-landing";

const okSession = { data: { session: {} as never, user: {} as never }, error: null };
const failed = (message: string) => ({ data: { session: null, user: null }, error: new AuthError(message, 403) });

function auth(over: Record<string, unknown> = {}) {
  return {
    exchangeCodeForSession: vi.fn(async () => okSession),
    verifyOtp: vi.fn(async () => okSession),
    setSession: vi.fn(async () => ({ data: { session: {} as never }, error: null })),
    getSession: vi.fn(async () => ({ data: { session: null }, error: null })),
    ...over,
  } as never;
}

const run = (address: string, a = auth()) => {
  const steps: RecoveryStep[] = [];
  return handleRecovery(new URL(address, "http://127.0.0.1:8080"), a, (s) => steps.push(s)).then((outcome) => ({ outcome, steps }));
};

describe("recovery landing", () => {
  it.each([
    ["/auth/confirm?code=abc", "/reset-password"],
    ["/auth/confirm?code=abc&next=/app/settings/security", "/app/settings/security"],
    ["/auth/confirm?code=abc&next=//evil.example", "/reset-password"],
    ["/auth/confirm?code=abc&next=%2F%250a%2F%2Fevil.example", "/reset-password"],
    ["/auth/confirm?code=abc&next=/javascript:alert(1)", "/reset-password"],
  ])("%s goes on to %s", async (address, destination) => {
    const { outcome } = await run(address);
    expect(outcome).toEqual({ ok: true, destination, clearFragment: false });
  });

  it("exchanges a PKCE code and reports the step", async () => {
    const a = auth();
    const { steps } = await run("/auth/confirm?code=abc", a);
    expect((a as { exchangeCodeForSession: ReturnType<typeof vi.fn> }).exchangeCodeForSession).toHaveBeenCalledWith("abc");
    expect(steps).toEqual(["exchange"]);
  });

  it.each([
    ["an expired code", "/auth/confirm?code=abc", { exchangeCodeForSession: async () => failed("Authorization code is invalid or has expired") }, "রিকভারি লিংকটি মেয়াদোত্তীর্ণ, ইতিমধ্যে ব্যবহার করা, অথবা অবৈধ। নতুন রিসেট লিংক পাঠান।"],
    ["a code the service could not take", "/auth/confirm?code=abc", { exchangeCodeForSession: async () => failed("Failed to fetch") }, "রিকভারি সেশন তৈরি করা যায়নি। নতুন রিসেট লিংক পাঠান।"],
    ["an error in the address", "/auth/confirm?error=access_denied", {}, "রিকভারি লিংকটি মেয়াদোত্তীর্ণ অথবা অকার্যকর হয়ে গেছে। অনুগ্রহ করে নতুন রিসেট লিংক পাঠান।"],
    ["an error description in the address", "/auth/confirm?error_description=Link+gone", {}, "Link gone"],
    ["a token of another type", "/auth/confirm?token_hash=t&type=signup", {}, "অবৈধ password-recovery token type।"],
    ["a spent token hash", "/auth/confirm?token_hash=t&type=recovery", { verifyOtp: async () => failed("Email link is invalid or has expired") }, "রিকভারি টোকেনটি মেয়াদোত্তীর্ণ বা অবৈধ। নতুন রিসেট লিংক পাঠান।"],
    ["an error in the fragment", "/auth/confirm#error=x", {}, "রিকভারি লিংকটি অকার্যকর হয়েছে। নতুন রিসেট লিংক পাঠান।"],
    ["fragment tokens that do not work", "/auth/confirm#access_token=a&refresh_token=r", { setSession: async () => failed("nope") }, "রিকভারি সেশন সক্রিয় করা যায়নি। নতুন রিসেট লিংক পাঠান।"],
    ["nothing at all", "/auth/confirm", {}, "কোনো বৈধ password-recovery credential পাওয়া যায়নি। আপনার ইমেইলের নতুন রিসেট লিংক ব্যবহার করুন।"],
    ["an unreadable stored session", "/auth/confirm", { getSession: async () => ({ data: { session: null }, error: new AuthError("x") }) }, "অথেন্টিকেশন সেশন যাচাই করা যায়নি। আবার চেষ্টা করুন।"],
  ])("fails on %s", async (_name, address, over, message) => {
    const { outcome } = await run(address, auth(over));
    expect(outcome).toEqual({ ok: false, message });
  });

  it("turns an exception into the unexpected-problem message", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { outcome } = await run("/auth/confirm?code=x", auth({ exchangeCodeForSession: async () => Promise.reject(new Error("boom")) }));
    expect(outcome).toEqual({ ok: false, message: "রিকভারি প্রক্রিয়ায় অপ্রত্যাশিত সমস্যা হয়েছে। নতুন রিসেট লিংক পাঠান।" });
    expect(log).toHaveBeenCalledWith("[AuthConfirmPage] handleRecovery error:", expect.any(Error));
  });

  it("accepts a token hash and fragment tokens", async () => {
    expect((await run("/auth/confirm?token_hash=t&type=recovery")).outcome).toEqual({ ok: true, destination: "/reset-password", clearFragment: false });
    expect((await run("/auth/confirm#access_token=a&refresh_token=r")).outcome).toEqual({ ok: true, destination: "/reset-password", clearFragment: true });
  });
});
