import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

let query: Record<string, string> = {};
const goTo = vi.fn();
vi.mock("../navigation", () => ({ queryParam: (name: string) => query[name] ?? null, goTo: (url: string) => goTo(url) }));

const auth = {
  getUser: vi.fn(),
  updateUser: vi.fn(),
  onAuthStateChange: vi.fn(() => ({ data: { subscription: { unsubscribe: () => {} } } })),
};
vi.mock("../backend/client", () => ({ createRecoveryBrowserClient: () => ({ url: "", auth }) }));
const callAction = vi.fn();
vi.mock("../backend/actions", () => ({ callAction: (...a: unknown[]) => callAction(...a) }));

const { default: ResetPasswordPage } = await import("./ResetPasswordPage");

const withUser = { data: { user: { id: "u1", email: "e" } }, error: null };

async function open() {
  render(<ResetPasswordPage />);
  await act(async () => {});
}

function type(password: string, confirm: string) {
  fireEvent.change(screen.getByLabelText(/নতুন পাসওয়ার্ড/), { target: { value: password } });
  fireEvent.change(screen.getByLabelText(/পাসওয়ার্ড নিশ্চিত করুন/), { target: { value: confirm } });
}

const submitButton = () => screen.getByRole("button", { name: /পাসওয়ার্ড পরিবর্তন করুন/ }) as HTMLButtonElement;

describe("ResetPasswordPage", () => {
  beforeEach(() => {
    vi.clearAllMocks();
    query = {};
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it.each([
    [{ forced: "true" }, "আপনার account session পাওয়া যায়নি। আগে বৈধভাবে লগইন করে temporary password পরিবর্তন করুন।"],
    [{}, "কোনো সক্রিয় password-recovery session পাওয়া যায়নি। ইমেইলের নতুন রিকভারি লিংক ব্যবহার করুন।"],
  ])("without a user found within 2.5 s (%j) explains why the form is closed", async (params, message) => {
    vi.useFakeTimers();
    query = params;
    auth.getUser.mockReturnValue(new Promise(() => {}));
    render(<ResetPasswordPage />);
    await act(async () => void vi.advanceTimersByTime(2500));
    expect(screen.getByText(message)).toBeTruthy();
    expect(submitButton().disabled).toBe(true);
  });

  it("shows the forced-change heading", async () => {
    query = { forced: "true" };
    auth.getUser.mockResolvedValue(withUser);
    await open();
    expect(screen.getByRole("heading", { name: "প্রাথমিক পাসওয়ার্ড পরিবর্তন বাধ্যতামূলক" })).toBeTruthy();
  });

  it("keeps the button disabled while the confirmation differs", async () => {
    auth.getUser.mockResolvedValue(withUser);
    await open();
    type("Abcdefg1", "Abcdefg");
    expect(screen.getByText("পাসওয়ার্ড দুটি এক নয়")).toBeTruthy();
    expect(submitButton().disabled).toBe(true);
    type("Abcdefg1", "Abcdefg1");
    expect(screen.getByText("পাসওয়ার্ড মিলেছে (Passwords match)")).toBeTruthy();
    expect(submitButton().disabled).toBe(false);
  });

  it("refuses seven characters without asking the service", async () => {
    auth.getUser.mockResolvedValue(withUser);
    await open();
    type("abcdefg", "abcdefg");
    await act(async () => void fireEvent.click(submitButton()));
    expect(screen.getByText("পাসওয়ার্ড অন্তত ৮ অক্ষরের হতে হবে।")).toBeTruthy();
    expect(auth.updateUser).not.toHaveBeenCalled();
  });

  it.each([
    ["a failed completion", { success: false, error: "x", must_change_password: true }],
    ["a completion that leaves the flag set", { success: true, must_change_password: true }],
  ])("stays on the form after %s", async (_name, completion) => {
    auth.getUser.mockResolvedValue(withUser);
    auth.updateUser.mockResolvedValue(withUser);
    callAction.mockResolvedValue(completion);
    await open();
    type("abcdefgh", "abcdefgh");
    await act(async () => void fireEvent.click(submitButton()));
    expect(screen.getByText(/পাসওয়ার্ড পরিবর্তন হয়েছে, কিন্তু account-security completion database update সফল হয়নি।/)).toBeTruthy();
  });

  it("accepts eight lower-case letters and reports success once the flag is cleared", async () => {
    auth.getUser.mockResolvedValue(withUser);
    auth.updateUser.mockResolvedValue(withUser);
    callAction.mockResolvedValue({ success: true, must_change_password: false });
    await open();
    type("abcdefgh", "abcdefgh");
    expect(screen.getByText("দুর্বল (Weak)")).toBeTruthy();
    await act(async () => void fireEvent.click(submitButton()));
    expect(auth.updateUser).toHaveBeenCalledWith({ password: "abcdefgh" });
    expect(callAction).toHaveBeenCalledWith("complete_current_user_password_change");
    expect(screen.getByRole("heading", { name: "পাসওয়ার্ড সফলভাবে পরিবর্তন হয়েছে" })).toBeTruthy();
    expect(screen.getByRole("link", { name: "সিস্টেমে প্রবেশ করুন" }).getAttribute("href")).toBe("/app/dashboard");
  });

  it("replaces a temporary password only with the temporary password given", async () => {
    query = { forced: "true" };
    auth.getUser.mockResolvedValue(withUser);
    auth.updateUser.mockResolvedValue(withUser);
    callAction.mockResolvedValue({ success: true, must_change_password: false });
    await open();
    type("abcdefgh", "abcdefgh");
    await act(async () => void fireEvent.click(submitButton()));
    expect(screen.getByText("নিরাপত্তার জন্য বর্তমান পাসওয়ার্ড দিন। / Enter your current password to set a new one.")).toBeTruthy();
    expect(auth.updateUser).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText(/বর্তমান পাসওয়ার্ড/), { target: { value: "Temp-Pass-1" } });
    await act(async () => void fireEvent.click(submitButton()));
    expect(auth.updateUser).toHaveBeenCalledWith({ password: "abcdefgh", current_password: "Temp-Pass-1" });
  });

  it.each([
    ["reauthentication_needed", "নিরাপত্তার জন্য বর্তমান পাসওয়ার্ড দিন। / Enter your current password to set a new one.", true],
    ["weak_password", "অ্যালার্ট: লগইন সম্পন্ন করা সম্ভব হয়নি। আপনার ইমেইল ও পাসওয়ার্ড চেক করুন।", false],
  ])("answers the service's %s refusal", async (code, message, asksForCurrent) => {
    auth.getUser.mockResolvedValue(withUser);
    auth.updateUser.mockResolvedValue({ data: { user: null }, error: { code, message: "refused" } });
    await open();
    type("abcdefgh", "abcdefgh");
    await act(async () => void fireEvent.click(submitButton()));
    expect(screen.getByText(message)).toBeTruthy();
    expect(screen.queryByLabelText(/বর্তমান পাসওয়ার্ড/) !== null).toBe(asksForCurrent);
  });

  it("sends an account with a second factor to pass it first", async () => {
    auth.getUser.mockResolvedValue(withUser);
    auth.updateUser.mockResolvedValue({ data: { user: null }, error: { code: "insufficient_aal", message: "AAL2 required" } });
    await open();
    type("abcdefgh", "abcdefgh");
    await act(async () => void fireEvent.click(submitButton()));
    expect(goTo).toHaveBeenCalledWith("/mfa?redirectTo=%2Freset-password");
    expect(callAction).not.toHaveBeenCalled();
  });

  it("shows a weak-password refusal through the safe messages", async () => {
    auth.getUser.mockResolvedValue(withUser);
    auth.updateUser.mockResolvedValue({ data: { user: null }, error: { message: "Password should be at least 8 characters." } });
    await open();
    type("abcdefgh", "abcdefgh");
    await act(async () => void fireEvent.click(submitButton()));
    expect(screen.getByText("অ্যালার্ট: লগইন সম্পন্ন করা সম্ভব হয়নি। আপনার ইমেইল ও পাসওয়ার্ড চেক করুন।")).toBeTruthy();
  });
});
