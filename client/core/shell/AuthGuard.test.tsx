import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ACCOUNT_DEACTIVATED_EVENT } from "../backend/actions";

let answerUser: (answer: unknown) => void = () => {};
vi.mock("../backend/client", () => ({
  createClient: () => ({ auth: { getUser: () => new Promise((resolve) => (answerUser = resolve)) } }),
}));
vi.mock("../session", () => ({ lookUpCurrentUserSession: vi.fn() }));
const replaceWith = vi.fn();
vi.mock("../navigation", () => ({ currentPathWithQuery: () => "/app/patients", replaceWith: (url: string) => replaceWith(url) }));
const signOutAndLeave = vi.fn();
vi.mock("./sign-out", () => ({ signOutAndLeave: (to: string) => signOutAndLeave(to) }));
const { AuthGuard } = await import("./AuthGuard");
const { DEACTIVATED_ADDRESS, writeStamp } = await import("./guard-decision");

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  sessionStorage.clear();
});

describe("AuthGuard", () => {
  it("keeps the deactivated notice when its own check ends after a page action heard of the block", async () => {
    writeStamp();
    render(<AuthGuard>page</AuthGuard>);
    act(() => {
      window.dispatchEvent(new CustomEvent(ACCOUNT_DEACTIVATED_EVENT));
    });
    // The sign-out has revoked the session, so the service now says only that there is none.
    await act(async () => answerUser({ data: { user: null }, error: { code: "session_not_found", status: 401 } }));
    expect(signOutAndLeave.mock.calls).toEqual([[DEACTIVATED_ADDRESS]]);
    expect(replaceWith).not.toHaveBeenCalled();
  });
});
