import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const goTo = vi.fn();
let query: Record<string, string> = {};
vi.mock("../navigation", () => ({ goTo: (url: string) => goTo(url), queryParam: (name: string) => query[name] ?? null }));

const auth = {
  signInWithPassword: vi.fn(),
  signOut: vi.fn(async () => ({ error: null })),
  mfa: { getAuthenticatorAssuranceLevel: vi.fn(), listFactors: vi.fn() },
};
vi.mock("../backend/client", () => ({ createClient: () => ({ url: "", auth }) }));

const lookUp = vi.fn();
vi.mock("../session", () => ({ invalidateCurrentUserSession: () => {}, lookUpCurrentUserSession: () => lookUp() }));

const { default: LoginPage } = await import("./LoginPage");

const user = { id: "u1", email: "desk@velmora.example" };
const activeProfile = { is_active: true, account_status: "ACTIVE", must_change_password: false };

function answer(options: { profile?: object | null; factors?: { status: string }[]; level?: string } = {}) {
  auth.signInWithPassword.mockResolvedValue({ data: { user, session: {} }, error: null });
  lookUp.mockResolvedValue({ session: { profile: options.profile === undefined ? activeProfile : options.profile }, error: null });
  auth.mfa.getAuthenticatorAssuranceLevel.mockResolvedValue({ data: { currentLevel: options.level ?? "aal1" }, error: null });
  auth.mfa.listFactors.mockResolvedValue({ data: { all: options.factors ?? [], totp: [] }, error: null });
}

async function submit(email = " Desk@Velmora.Example ", password = "Secret-123") {
  render(<LoginPage />);
  fireEvent.change(screen.getByLabelText(/ইমেইল/), { target: { value: email } });
  fireEvent.change(screen.getByLabelText(/পাসওয়ার্ড \/ Password/), { target: { value: password } });
  fireEvent.click(screen.getByRole("button", { name: /লগইন করুন/ }));
}

describe("LoginPage", () => {
  beforeEach(() => {
    vi.clearAllMocks();
    query = {};
  });
  afterEach(cleanup);

  it("signs in with the address trimmed and in lower case, the password as typed", async () => {
    answer();
    await submit();
    await waitFor(() => expect(goTo).toHaveBeenCalled(), { timeout: 5000 });
    expect(auth.signInWithPassword).toHaveBeenCalledWith({ email: "desk@velmora.example", password: "Secret-123" });
  });

  it.each([
    ["an ordinary user to the safe target", { redirectTo: "/app/billing?tab=invoices" }, {}, "/app/billing?tab=invoices"],
    ["an unsafe target to the dashboard", { redirectTo: "//evil.example" }, {}, "/app/dashboard"],
    ["a temporary password to the forced change", {}, { profile: { ...activeProfile, must_change_password: true } }, "/reset-password?forced=true"],
    ["a verified factor at aal1 to /mfa with the target", { redirectTo: "/app/ipd" }, { factors: [{ status: "verified" }] }, "/mfa?redirectTo=%2Fapp%2Fipd"],
    ["a verified factor already at aal2 to the target", {}, { factors: [{ status: "verified" }], level: "aal2" }, "/app/dashboard"],
    ["an unverified factor to the target", {}, { factors: [{ status: "unverified" }] }, "/app/dashboard"],
    ["a user without a profile row on to the target", {}, { profile: null }, "/app/dashboard"],
  ])("sends %s", async (_name, params, options, destination) => {
    query = params;
    answer(options);
    await submit();
    await waitFor(() => expect(goTo).toHaveBeenCalledWith(destination), { timeout: 5000 });
  });

  it("signs a blocked account out again and says so", async () => {
    answer({ profile: { is_active: true, account_status: "SUSPENDED" } });
    await submit();
    expect(await screen.findByText("আপনার অ্যাকাউন্টটি নিষ্ক্রিয় বা স্থগিত করা হয়েছে। লগইন সম্ভব নয়।", undefined, { timeout: 5000 })).toBeTruthy();
    expect(auth.signOut).toHaveBeenCalled();
    expect(goTo).not.toHaveBeenCalled();
  });

  it("shows the safe text of a refusal", async () => {
    auth.signInWithPassword.mockResolvedValue({ data: { user: null, session: null }, error: { message: "User disabled" } });
    await submit();
    expect(await screen.findByText("আপনার অ্যাকাউন্টটি সাময়িকভাবে নিষ্ক্রিয় আছে। সিস্টেম অ্যাডমিনের সাথে যোগাযোগ করুন।", undefined, { timeout: 5000 })).toBeTruthy();
  });

  it("says so when the answer holds no user", async () => {
    auth.signInWithPassword.mockResolvedValue({ data: { user: null, session: null }, error: null });
    await submit();
    expect(await screen.findByText("অ্যালার্ট: ইউজার ভেরিফিকেশন পাওয়া যায়নি।", undefined, { timeout: 5000 })).toBeTruthy();
  });

  it.each([
    ["account_deactivated", true],
    ["organization_required", false],
  ])("opens with the notice for error=%s: %s", (error, shown) => {
    query = { error };
    render(<LoginPage />);
    const notice = screen.queryByText(
      "আপনার অ্যাকাউন্টটি সাময়িকভাবে স্থগিত বা নিষ্ক্রিয় করা হয়েছে। অনুগ্রহ করে হাসপাতাল কর্তৃপক্ষের সাথে যোগাযোগ করুন।",
    );
    expect(notice !== null).toBe(shown);
  });
});
