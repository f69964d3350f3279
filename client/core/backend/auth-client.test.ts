import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { recoveryReturnAddress } from "../auth/recovery-address";
import { AuthClient, CODE_VERIFIER_STORAGE_KEY, SESSION_STORAGE_KEY, type AuthSession } from "./auth-client";
import { codeChallengeFor } from "./pkce";

type Call = { method: string; url: string; body: unknown; auth: string | null };

function fakeService(answer: (call: Call) => Response | Promise<Response>) {
  const calls: Call[] = [];
  const fetchImpl = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const headers = (init?.headers ?? {}) as Record<string, string>;
    const call: Call = {
      method: init?.method ?? "GET",
      url: String(input),
      body: init?.body ? JSON.parse(String(init.body)) : undefined,
      auth: headers.Authorization ?? null,
    };
    calls.push(call);
    return answer(call);
  });
  return { calls, fetchImpl: fetchImpl as unknown as typeof fetch };
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

function session(access: string, refresh: string, expiresIn = 3600): AuthSession {
  return {
    access_token: access,
    refresh_token: refresh,
    token_type: "bearer",
    expires_in: expiresIn,
    expires_at: Math.floor(Date.now() / 1000) + expiresIn,
    user: { id: "u1", email: "desk@velmora.example" },
  };
}

describe("AuthClient", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.restoreAllMocks());

  it("keeps the signed-in session under its vhms_ key and tells listeners", async () => {
    const { calls, fetchImpl } = fakeService(() => json(200, session("a1", "r1")));
    const client = new AuthClient({ baseUrl: "http://svc", fetchImpl });
    const events: string[] = [];
    client.onAuthStateChange((e) => events.push(e));
    const { data, error } = await client.signInWithPassword({ email: "desk@velmora.example", password: "secret-1" });
    expect(error).toBeNull();
    expect(data.session?.access_token).toBe("a1");
    expect(calls[0]).toMatchObject({ method: "POST", url: "http://svc/auth/v1/token?grant_type=password" });
    expect(JSON.parse(localStorage.getItem(SESSION_STORAGE_KEY)!).refresh_token).toBe("r1");
    await Promise.resolve();
    expect(events).toContain("SIGNED_IN");
  });

  it("turns a refusal into an error with the service's message, status and code", async () => {
    const { fetchImpl } = fakeService(() => json(400, { error: { message: "User disabled", code: "user_disabled" } }));
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    const { data, error } = await client.signInWithPassword({ email: "x@y.z", password: "p" });
    expect(data).toEqual({ user: null, session: null });
    expect(error).toMatchObject({ message: "User disabled", status: 400, code: "user_disabled" });
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
  });

  it("never throws when the network is down", async () => {
    const client = new AuthClient({ baseUrl: "", fetchImpl: (() => Promise.reject(new TypeError("Failed to fetch"))) as typeof fetch });
    const result = await client.signInWithPassword({ email: "x@y.z", password: "p" });
    expect(result.error?.message).toBe("Failed to fetch");
    expect(result.error?.code).toBe("network_error");
  });

  it("refreshes an access token about to expire, once for simultaneous callers", async () => {
    localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify(session("old", "r-old", 30)));
    const { calls, fetchImpl } = fakeService((c) =>
      c.url.includes("grant_type=refresh_token") ? json(200, session("new", "r-new")) : json(200, { id: "u1", email: "e" }),
    );
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    const [a, b] = await Promise.all([client.getUser(), client.getUser()]);
    expect(a.error).toBeNull();
    expect(b.error).toBeNull();
    const refreshes = calls.filter((c) => c.url.includes("grant_type=refresh_token"));
    expect(refreshes).toHaveLength(1);
    expect(refreshes[0]!.body).toEqual({ refresh_token: "r-old" });
    expect(calls.filter((c) => c.url.endsWith("/user")).every((c) => c.auth === "Bearer new")).toBe(true);
  });

  it("uses a pair another page already refreshed instead of replaying the old refresh token", async () => {
    localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify(session("newer", "r-newer")));
    const { calls, fetchImpl } = fakeService(() => json(500, {}));
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    const { data } = await client.refreshSession("r-old");
    expect(data.session?.access_token).toBe("newer");
    expect(calls).toHaveLength(0);
  });

  it("forgets a session whose refresh token the service no longer knows", async () => {
    localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify(session("old", "r-old", 10)));
    const { fetchImpl } = fakeService(() => json(400, { error: { message: "Invalid Refresh Token", code: "refresh_token_not_found" } }));
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    const events: string[] = [];
    client.onAuthStateChange((e) => events.push(e));
    const { error } = await client.getUser();
    expect(error?.code).toBe("refresh_token_not_found");
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
    expect(events).toContain("SIGNED_OUT");
  });

  it("drops the local tokens even when sign-out cannot reach the service", async () => {
    localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify(session("a", "r")));
    const client = new AuthClient({ baseUrl: "", fetchImpl: (() => Promise.reject(new TypeError("offline"))) as typeof fetch });
    const { error } = await client.signOut();
    expect(error?.message).toBe("offline");
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
  });

  it("answers a missing session without asking the service", async () => {
    const { calls, fetchImpl } = fakeService(() => json(200, {}));
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    expect((await client.getUser()).error?.message).toBe("Auth session missing!");
    expect((await client.mfa.listFactors()).data).toEqual({ all: null, totp: null });
    expect(calls).toHaveLength(0);
  });

  it("sends the S256 challenge of a verifier it keeps, and spends that verifier on the code", async () => {
    const { calls, fetchImpl } = fakeService((c) => (c.url.includes("grant_type=pkce") ? json(200, session("a", "r")) : json(200, {})));
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    const { error } = await client.resetPasswordForEmail("desk@velmora.example", { redirectTo: "http://h:1/auth/confirm" });
    expect(error).toBeNull();
    const verifier = localStorage.getItem(CODE_VERIFIER_STORAGE_KEY)!;
    expect(verifier.length).toBeGreaterThanOrEqual(43);
    expect(calls[0]!.url).toBe(`/auth/v1/recover?redirect_to=${encodeURIComponent("http://h:1/auth/confirm")}`);
    expect(calls[0]!.body).toEqual({
      email: "desk@velmora.example",
      code_challenge: await codeChallengeFor(verifier),
      code_challenge_method: "s256",
    });

    const exchanged = await client.exchangeCodeForSession("the-code");
    expect(exchanged.error).toBeNull();
    expect(calls[1]!.body).toEqual({ auth_code: "the-code", code_verifier: verifier });
    expect(localStorage.getItem(CODE_VERIFIER_STORAGE_KEY)).toBeNull();
  });

  it("computes the RFC 7636 example challenge", async () => {
    expect(await codeChallengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")).toBe("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  });

  it("reports a recovery token answer as a password-recovery event", async () => {
    const { fetchImpl } = fakeService(() => json(200, session("a", "r")));
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    const events: string[] = [];
    client.onAuthStateChange((e) => events.push(e));
    await client.verifyOtp({ type: "recovery", token_hash: "th" });
    expect(events).toContain("PASSWORD_RECOVERY");
  });
});

describe("AuthClient recovery from the desktop window", () => {
  it("names no return address and binds the mail to no storage, so the link opens in any browser", async () => {
    localStorage.clear();
    const { calls, fetchImpl } = fakeService(() => json(200, {}));
    const client = new AuthClient({ baseUrl: "http://127.0.0.1:8080", fetchImpl });
    const { error } = await client.resetPasswordForEmail("desk@velmora.example", { redirectTo: recoveryReturnAddress({ protocol: "vhms:", host: "app" }) });
    expect(error).toBeNull();
    expect(calls[0]!.url).toBe("http://127.0.0.1:8080/auth/v1/recover");
    expect(calls[0]!.body).toEqual({ email: "desk@velmora.example" });
    expect(localStorage.getItem(CODE_VERIFIER_STORAGE_KEY)).toBeNull();
  });

  it.each([
    ["http:", "10.0.0.5:8080", "http://10.0.0.5:8080/auth/confirm"],
    ["https:", "hms.velmora-hospital.example", "https://hms.velmora-hospital.example/auth/confirm"],
    ["vhms:", "app", null],
  ])("a page on %s %s names %j as the return address", (protocol, host, expected) => {
    expect(recoveryReturnAddress({ protocol, host })).toBe(expected);
  });
});

describe("AuthClient recovery without a digest interface", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("asks for a token-hash mail instead of a PKCE one", async () => {
    localStorage.clear();
    vi.stubGlobal("crypto", { getRandomValues: (a: Uint8Array) => a });
    const { calls, fetchImpl } = fakeService(() => json(200, {}));
    const client = new AuthClient({ baseUrl: "", fetchImpl });
    const { error } = await client.resetPasswordForEmail("desk@velmora.example", { redirectTo: "http://10.0.0.5:8080/auth/confirm" });
    expect(error).toBeNull();
    expect(calls[0]!.body).toEqual({ email: "desk@velmora.example" });
    expect(localStorage.getItem(CODE_VERIFIER_STORAGE_KEY)).toBeNull();
  });
});

describe("AuthClient session detection in the address", () => {
  afterEach(() => window.history.replaceState(null, "", "/"));

  it("leaves a page's own code parameter alone when no recovery was started here", async () => {
    localStorage.clear();
    window.history.replaceState(null, "", "/app/lab?code=CBC");
    const { calls, fetchImpl } = fakeService(() => json(200, {}));
    const client = new AuthClient({ baseUrl: "", fetchImpl, detectSessionInUrl: true });
    await client.getSession();
    expect(calls).toHaveLength(0);
    expect(window.location.search).toBe("?code=CBC");
  });

  it("exchanges a recovery code when this browser holds its verifier, and clears it from the address", async () => {
    localStorage.clear();
    localStorage.setItem(CODE_VERIFIER_STORAGE_KEY, "v".repeat(64));
    window.history.replaceState(null, "", "/login?code=abc&redirectTo=%2Fapp");
    const { calls, fetchImpl } = fakeService(() => json(200, session("a", "r")));
    const client = new AuthClient({ baseUrl: "", fetchImpl, detectSessionInUrl: true });
    const { data } = await client.getSession();
    expect(data.session?.access_token).toBe("a");
    expect(calls[0]!.body).toEqual({ auth_code: "abc", code_verifier: "v".repeat(64) });
    expect(window.location.search).toBe("?redirectTo=%2Fapp");
  });
});
