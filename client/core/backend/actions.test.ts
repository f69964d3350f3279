import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ACCOUNT_DEACTIVATED, ACCOUNT_DEACTIVATED_EVENT, callAction, callPublicAction, NETWORK_FAILURE_MESSAGE } from "./actions";
import { SESSION_STORAGE_KEY } from "./auth-client";
import { resetBackendClientForTests } from "./client";

function signedIn() {
  localStorage.setItem(
    SESSION_STORAGE_KEY,
    JSON.stringify({
      access_token: "tok",
      refresh_token: "ref",
      token_type: "bearer",
      expires_in: 3600,
      expires_at: Math.floor(Date.now() / 1000) + 3600,
      user: { id: "u", email: "e" },
    }),
  );
}

describe("callAction", () => {
  beforeEach(() => {
    localStorage.clear();
    resetBackendClientForTests();
  });
  afterEach(() => vi.unstubAllGlobals());

  it("posts the named arguments with the bearer token and returns the action result", async () => {
    signedIn();
    const fetchMock = vi.fn(async () => new Response(JSON.stringify({ success: true, data: { n: 1 } }), { status: 200 }));
    vi.stubGlobal("fetch", fetchMock);
    const result = await callAction<{ n: number }>("getThingsAction", { p_id: "x" });
    expect(result).toEqual({ success: true, data: { n: 1 } });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("/api/v1/actions/getThingsAction");
    expect((init.headers as Record<string, string>).Authorization).toBe("Bearer tok");
    expect(JSON.parse(String(init.body))).toEqual({ p_id: "x" });
  });

  it("refuses without a session and sends nothing", async () => {
    const fetchMock = vi.fn();
    vi.stubGlobal("fetch", fetchMock);
    expect(await callAction("getThingsAction")).toEqual({ success: false, error: "401 Unauthorized" });
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    ["a network failure", () => Promise.reject(new TypeError("Failed to fetch")), NETWORK_FAILURE_MESSAGE],
    ["an answer that is not JSON", async () => new Response("<html>", { status: 502 }), "Unexpected answer from the VHMS service (HTTP 502)."],
    ["JSON that is not an action result", async () => new Response("[1]", { status: 200 }), "Unexpected answer from the VHMS service (HTTP 200)."],
  ])("turns %s into a failed result", async (_name, answer, message) => {
    signedIn();
    vi.stubGlobal("fetch", vi.fn(answer));
    expect(await callAction("x")).toEqual({ success: false, error: message });
  });

  it("reports the network, not a missing session, when an expiring token cannot be refreshed", async () => {
    signedIn();
    const stored = JSON.parse(localStorage.getItem(SESSION_STORAGE_KEY)!);
    localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify({ ...stored, expires_at: Math.floor(Date.now() / 1000) + 5 }));
    vi.stubGlobal("fetch", vi.fn(() => Promise.reject(new TypeError("Failed to fetch"))));
    expect(await callAction("x")).toEqual({ success: false, error: NETWORK_FAILURE_MESSAGE });
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).not.toBeNull();
  });

  it("passes a refusal body of a 4xx answer through", async () => {
    signedIn();
    vi.stubGlobal("fetch", vi.fn(async () => new Response(JSON.stringify({ success: false, error: "Unknown action: nope" }), { status: 404 })));
    expect(await callAction("nope")).toEqual({ success: false, error: "Unknown action: nope" });
  });

  // Blocked since sign-in: told by the action's mark, or by the refresh of an expiring token.
  it.each([
    ["the action's answer", 3600, async () => new Response(JSON.stringify({ success: false, error: "401 Unauthorized", code: ACCOUNT_DEACTIVATED }))],
    ["the refresh of an expiring token", 5, async () => new Response(JSON.stringify({ error: { message: "User disabled", code: "user_disabled" } }), { status: 403 })],
  ])("announces a deactivated account heard through %s", async (_name, lifetime, answer) => {
    signedIn();
    const stored = JSON.parse(localStorage.getItem(SESSION_STORAGE_KEY)!);
    localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify({ ...stored, expires_at: Math.floor(Date.now() / 1000) + lifetime }));
    vi.stubGlobal("fetch", vi.fn(answer));
    const heard = vi.fn();
    window.addEventListener(ACCOUNT_DEACTIVATED_EVENT, heard);
    expect(await callAction("x")).toEqual({ success: false, error: "401 Unauthorized", code: ACCOUNT_DEACTIVATED });
    window.removeEventListener(ACCOUNT_DEACTIVATED_EVENT, heard);
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it("calls public actions without a token", async () => {
    const fetchMock = vi.fn(async () => new Response(JSON.stringify({ success: true, data: [] })));
    vi.stubGlobal("fetch", fetchMock);
    await callPublicAction("getPublicDoctorsAction");
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("/api/v1/public/getPublicDoctorsAction");
    expect((init.headers as Record<string, string>).Authorization).toBeUndefined();
  });
});
