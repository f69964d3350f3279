import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const goTo = vi.fn();
let query: Record<string, string> = {};
vi.mock("../navigation", () => ({ goTo: (url: string) => goTo(url), queryParam: (name: string) => query[name] ?? null }));
vi.mock("../shell/sign-out", () => ({ signOutAndLeave: vi.fn() }));

const auth = { getUser: vi.fn(), mfa: { listFactors: vi.fn(), challenge: vi.fn(), verify: vi.fn() } };
vi.mock("../backend/client", () => ({ createClient: () => ({ url: "", auth }) }));

const { default: MfaPage, digitsOnly } = await import("./MfaPage");

const verifiedFactor = { id: "f1", factor_type: "totp", status: "verified" };

async function open(factors: object[] = [verifiedFactor]) {
  auth.getUser.mockResolvedValue({ data: { user: { id: "u1" } }, error: null });
  auth.mfa.listFactors.mockResolvedValue({ data: { all: factors, totp: factors }, error: null });
  render(<MfaPage />);
  await act(async () => {});
}

async function enter(code: string) {
  fireEvent.change(screen.getByLabelText(/অথেন্টিকেটর কোড/), { target: { value: code } });
  await act(async () => void fireEvent.click(screen.getByRole("button", { name: /ভেরিফাই করুন/ })));
}

describe("MfaPage", () => {
  beforeEach(() => {
    vi.clearAllMocks();
    query = { redirectTo: "/app/settings" };
  });
  afterEach(cleanup);

  it("keeps digits only, six at most", () => {
    expect(digitsOnly("12a 34-5678")).toBe("123456");
  });

  it("sends a signed-out visitor to sign in", async () => {
    auth.getUser.mockResolvedValue({ data: { user: null }, error: { message: "Auth session missing!", code: "session_missing" } });
    render(<MfaPage />);
    await act(async () => {});
    expect(goTo).toHaveBeenCalledWith("/login");
  });

  it("goes straight to the target without a verified factor", async () => {
    await open([{ id: "f0", factor_type: "totp", status: "unverified" }]);
    expect(goTo).toHaveBeenCalledWith("/app/settings");
  });

  it("reaches the target only after a correct code", async () => {
    await open();
    auth.mfa.challenge.mockResolvedValue({ data: { id: "c1" }, error: null });
    auth.mfa.verify.mockResolvedValue({ data: { aal: "aal2" }, error: null });
    await enter("123456");
    expect(auth.mfa.verify).toHaveBeenCalledWith({ factorId: "f1", challengeId: "c1", code: "123456" });
    expect(goTo).toHaveBeenCalledWith("/app/settings");
  });

  it.each([
    ["a short code", "12345", {}, "অনুগ্রহ করে ৬-সংখ্যার সঠিক অথেন্টিকেটর কোড দিন।"],
    ["a refused challenge", "123456", { challenge: { data: { id: null }, error: { message: "x" } } }, "MFA চ্যালেঞ্জ তৈরি করতে ব্যর্থ হয়েছে। আবার চেষ্টা করুন।"],
    [
      "a wrong code",
      "123456",
      { challenge: { data: { id: "c1" }, error: null }, verify: { data: {}, error: { message: "Invalid TOTP code entered" } } },
      "ভুল বা মেয়াদোত্তীর্ণ ৬-ডিজিটের TOTP কোড। আপনার Authenticator অ্যাপের সাম্প্রতিক কোড লিখুন।",
    ],
  ])("stays on the page after %s", async (_name, code, answers: { challenge?: object; verify?: object }, message) => {
    await open();
    if (answers.challenge) auth.mfa.challenge.mockResolvedValue(answers.challenge);
    if (answers.verify) auth.mfa.verify.mockResolvedValue(answers.verify);
    await enter(code);
    expect(screen.getByText(message)).toBeTruthy();
    expect(goTo).not.toHaveBeenCalled();
  });

  it.each([
    ["the factor list cannot be read", { listError: { message: "x", code: "unknown" } }, "MFA ফ্যাক্টর লিস্ট সংগ্রহ করা সম্ভব হয়নি।"],
    ["the service cannot be reached", { userError: { message: "Failed to fetch", code: "network_error" } }, "সিকিউরিটি সার্ভিস কানেকশন এরর।"],
  ])("explains when %s", async (_name, failure: { listError?: object; userError?: object }, message) => {
    auth.getUser.mockResolvedValue(failure.userError ? { data: { user: null }, error: failure.userError } : { data: { user: { id: "u" } }, error: null });
    auth.mfa.listFactors.mockResolvedValue({ data: { all: null, totp: null }, error: failure.listError });
    render(<MfaPage />);
    await act(async () => {});
    expect(screen.getByText(message)).toBeTruthy();
  });
});
