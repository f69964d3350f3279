import { codeChallengeFor, createCodeVerifier } from "./pkce";

export interface AuthUser {
  id: string;
  email: string;
  aud?: string;
  role?: string;
  email_confirmed_at?: string | null;
  created_at?: string;
  updated_at?: string;
  user_metadata?: { full_name?: string | null; must_change_password?: boolean };
}

export interface AuthSession {
  access_token: string;
  refresh_token: string;
  token_type: string;
  expires_in: number;
  expires_at: number; // unix seconds
  user: AuthUser;
}

export interface Factor {
  id: string;
  friendly_name: string | null;
  factor_type: string;
  status: "verified" | "unverified" | string;
  created_at: string;
  updated_at: string;
}

export interface EnrolledFactor {
  id: string;
  type: string;
  friendly_name: string;
  totp: { qr_code: string; secret: string; uri: string };
}

export interface AssuranceLevel {
  currentLevel: string | null;
  nextLevel: string | null;
  currentAuthenticationMethods: { method: string }[];
}

export type AuthChangeEvent =
  | "INITIAL_SESSION"
  | "SIGNED_IN"
  | "SIGNED_OUT"
  | "TOKEN_REFRESHED"
  | "USER_UPDATED"
  | "PASSWORD_RECOVERY"
  | "MFA_CHALLENGE_VERIFIED";

export type AuthChangeListener = (event: AuthChangeEvent, session: AuthSession | null) => void;

export class AuthError extends Error {
  readonly status: number;
  readonly code: string;
  constructor(message: string, status = 0, code = "unknown") {
    super(message);
    this.name = "AuthError";
    this.status = status;
    this.code = code;
  }
}

// Every call resolves to data or an error; server and network failures never throw.
export type AuthResult<T> = { data: T; error: null } | { data: { [K in keyof T]: null }; error: AuthError };

export interface AuthClientOptions {
  baseUrl: string;
  storage?: Storage | null;
  detectSessionInUrl?: boolean;
  fetchImpl?: typeof fetch;
}

// Under a "vhms_" key so the sign-out sweep removes it.
export const SESSION_STORAGE_KEY = "vhms_auth_session";
export const CODE_VERIFIER_STORAGE_KEY = "vhms_auth_code_verifier";
const REFRESH_MARGIN_SECONDS = 60;

const missingSession = () => new AuthError("Auth session missing!", 400, "session_missing");

function fail<T>(error: AuthError, keys: (keyof T)[]): AuthResult<T> {
  const data = Object.fromEntries(keys.map((k) => [k, null])) as { [K in keyof T]: null };
  return { data, error };
}

function isSession(value: unknown): value is AuthSession {
  const v = value as AuthSession | null;
  return !!v && typeof v.access_token === "string" && typeof v.refresh_token === "string" && typeof v.expires_at === "number";
}

export class AuthClient {
  private readonly baseUrl: string;
  private readonly storage: Storage | null;
  private readonly fetchImpl: typeof fetch;
  private readonly listeners = new Set<AuthChangeListener>();
  private refreshing: Promise<AuthResult<{ session: AuthSession }>> | null = null;
  private readonly urlDetection: Promise<void>;

  readonly mfa = {
    listFactors: () => this.listFactors(),
    enroll: (p: { factorType: "totp"; issuer?: string; friendlyName?: string }) => this.enroll(p),
    challenge: (p: { factorId: string }) => this.challenge(p),
    verify: (p: { factorId: string; challengeId: string; code: string }) => this.verify(p),
    unenroll: (p: { factorId: string }) => this.unenroll(p),
    getAuthenticatorAssuranceLevel: () => this.assuranceLevel(),
  };

  constructor(options: AuthClientOptions) {
    this.baseUrl = options.baseUrl.replace(/\/+$/, "");
    this.storage = options.storage === undefined ? defaultStorage() : options.storage;
    this.fetchImpl = options.fetchImpl ?? ((input, init) => fetch(input, init));
    this.urlDetection = options.detectSessionInUrl ? this.detectSessionInUrl() : Promise.resolve();
    if (typeof window !== "undefined") {
      // Another page of this browser signed in or out: follow it.
      window.addEventListener("storage", (e) => {
        if (e.key !== SESSION_STORAGE_KEY && e.key !== null) return;
        const session = this.readStored();
        this.emit(session ? "TOKEN_REFRESHED" : "SIGNED_OUT", session);
      });
    }
  }

  // ------------------------------------------------------------ sessions

  async signInWithPassword(credentials: { email: string; password: string }): Promise<AuthResult<{ user: AuthUser; session: AuthSession }>> {
    const res = await this.request<AuthSession>("POST", "/token?grant_type=password", { body: credentials });
    if (res.error) return fail(res.error, ["user", "session"]);
    if (!isSession(res.data)) return fail(new AuthError("Malformed sign-in answer", 500), ["user", "session"]);
    this.store(res.data);
    this.emit("SIGNED_IN", res.data);
    return { data: { user: res.data.user, session: res.data }, error: null };
  }

  // Local tokens are dropped even when the service cannot be told.
  async signOut(): Promise<{ error: AuthError | null }> {
    const session = this.readStored();
    let error: AuthError | null = null;
    if (session) {
      const res = await this.request<null>("POST", "/logout", { token: session.access_token });
      error = res.error;
    }
    this.clearStored();
    this.emit("SIGNED_OUT", null);
    return { error };
  }

  async getSession(): Promise<AuthResult<{ session: AuthSession | null }>> {
    await this.urlDetection;
    const stored = this.readStored();
    if (!stored) return { data: { session: null }, error: null };
    if (stored.expires_at - nowSeconds() > REFRESH_MARGIN_SECONDS) return { data: { session: stored }, error: null };
    const refreshed = await this.refreshSession(stored.refresh_token);
    if (refreshed.error) return fail(refreshed.error, ["session"]);
    return { data: { session: refreshed.data.session }, error: null };
  }

  // Asks the service, so a revoked or blocked session is noticed.
  async getUser(): Promise<AuthResult<{ user: AuthUser }>> {
    const current = await this.currentToken();
    if (current.error) return fail(current.error, ["user"]);
    const token = current.token;
    const res = await this.request<AuthUser>("GET", "/user", { token });
    if (res.error) return fail(res.error, ["user"]);
    return { data: { user: res.data }, error: null };
  }

  async refreshSession(refreshToken?: string): Promise<AuthResult<{ session: AuthSession }>> {
    if (!this.refreshing) {
      this.refreshing = this.refreshOnce(refreshToken).finally(() => {
        this.refreshing = null;
      });
    }
    return this.refreshing;
  }

  async setSession(tokens: { access_token: string; refresh_token: string }): Promise<AuthResult<{ session: AuthSession }>> {
    const check = await this.request<AuthUser>("GET", "/user", { token: tokens.access_token });
    if (check.error) return fail(check.error, ["session"]);
    // Tokens from an address carry no lifetime: a refresh gives the complete, fresh session.
    const res = await this.request<AuthSession>("POST", "/token?grant_type=refresh_token", {
      body: { refresh_token: tokens.refresh_token },
    });
    if (res.error) return fail(res.error, ["session"]);
    this.store(res.data);
    this.emit("SIGNED_IN", res.data);
    return { data: { session: res.data }, error: null };
  }

  onAuthStateChange(listener: AuthChangeListener): { data: { subscription: { unsubscribe: () => void } } } {
    this.listeners.add(listener);
    void this.urlDetection.then(() => {
      if (this.listeners.has(listener)) listener("INITIAL_SESSION", this.readStored());
    });
    return { data: { subscription: { unsubscribe: () => void this.listeners.delete(listener) } } };
  }

  // ------------------------------------------------------------ recovery

  // Without a return address the service links to its own public address, in another browser,
  // so the link carries a one-time token hash: a code bound to this storage could not be used there.
  async resetPasswordForEmail(email: string, options: { redirectTo: string | null }): Promise<{ data: object | null; error: AuthError | null }> {
    const body: Record<string, string> = { email };
    // Plain http on the hospital network has no digest interface; the mail then carries a
    // one-time token hash instead of a code bound to this browser.
    if (options.redirectTo && typeof crypto !== "undefined" && crypto.subtle) {
      const verifier = createCodeVerifier();
      try {
        body.code_challenge = await codeChallengeFor(verifier);
        body.code_challenge_method = "s256";
        this.storageSet(CODE_VERIFIER_STORAGE_KEY, verifier);
      } catch {
        delete body.code_challenge;
        delete body.code_challenge_method;
      }
    }
    const query = options.redirectTo ? `?redirect_to=${encodeURIComponent(options.redirectTo)}` : "";
    const res = await this.request<object>("POST", `/recover${query}`, { body });
    return res.error ? { data: null, error: res.error } : { data: res.data ?? {}, error: null };
  }

  async exchangeCodeForSession(authCode: string): Promise<AuthResult<{ session: AuthSession; user: AuthUser }>> {
    const verifier = this.storageGet(CODE_VERIFIER_STORAGE_KEY);
    if (!verifier) {
      return fail(new AuthError("Invalid code verifier: the recovery was requested in another browser", 400, "validation_failed"), [
        "session",
        "user",
      ]);
    }
    const res = await this.request<AuthSession>("POST", "/token?grant_type=pkce", {
      body: { auth_code: authCode, code_verifier: verifier },
    });
    if (res.error) return fail(res.error, ["session", "user"]);
    this.storageRemove(CODE_VERIFIER_STORAGE_KEY);
    this.store(res.data);
    this.emit("SIGNED_IN", res.data);
    return { data: { session: res.data, user: res.data.user }, error: null };
  }

  async verifyOtp(params: { type: "recovery"; token_hash: string }): Promise<AuthResult<{ session: AuthSession; user: AuthUser }>> {
    const res = await this.request<AuthSession>("POST", "/verify", { body: params });
    if (res.error) return fail(res.error, ["session", "user"]);
    this.store(res.data);
    this.emit(params.type === "recovery" ? "PASSWORD_RECOVERY" : "SIGNED_IN", res.data);
    return { data: { session: res.data, user: res.data.user }, error: null };
  }

  // Outside a recovery sign-in the service also wants the current password.
  async updateUser(attributes: { password: string; current_password?: string }): Promise<AuthResult<{ user: AuthUser }>> {
    const current = await this.currentToken();
    if (current.error) return fail(current.error, ["user"]);
    const token = current.token;
    const res = await this.request<AuthUser>("PUT", "/user", { token, body: attributes });
    if (res.error) return fail(res.error, ["user"]);
    const stored = this.readStored();
    if (stored) {
      const updated = { ...stored, user: res.data };
      this.store(updated);
      this.emit("USER_UPDATED", updated);
    }
    return { data: { user: res.data }, error: null };
  }

  // ------------------------------------------------------------ second factors

  private async listFactors(): Promise<AuthResult<{ all: Factor[]; totp: Factor[] }>> {
    return this.authed<{ all: Factor[]; totp: Factor[] }>("GET", "/factors", undefined, ["all", "totp"]);
  }

  private async enroll(p: { factorType: "totp"; issuer?: string; friendlyName?: string }): Promise<AuthResult<EnrolledFactor>> {
    return this.authed<EnrolledFactor>(
      "POST",
      "/factors",
      { factor_type: p.factorType, issuer: p.issuer, friendly_name: p.friendlyName },
      ["id", "type", "friendly_name", "totp"],
    );
  }

  private async challenge(p: { factorId: string }): Promise<AuthResult<{ id: string; type: string; expires_at: number }>> {
    return this.authed("POST", `/factors/${encodeURIComponent(p.factorId)}/challenge`, {}, ["id", "type", "expires_at"]);
  }

  private async verify(p: { factorId: string; challengeId: string; code: string }): Promise<AuthResult<{ aal: string; factor_id: string }>> {
    const res = await this.authed<{ aal: string; factor_id: string }>(
      "POST",
      `/factors/${encodeURIComponent(p.factorId)}/verify`,
      { challenge_id: p.challengeId, code: p.code },
      ["aal", "factor_id"],
    );
    if (!res.error) this.emit("MFA_CHALLENGE_VERIFIED", this.readStored());
    return res;
  }

  private async unenroll(p: { factorId: string }): Promise<AuthResult<{ id: string }>> {
    return this.authed("DELETE", `/factors/${encodeURIComponent(p.factorId)}`, undefined, ["id"]);
  }

  private async assuranceLevel(): Promise<AuthResult<AssuranceLevel>> {
    return this.authed<AssuranceLevel>("GET", "/aal", undefined, ["currentLevel", "nextLevel", "currentAuthenticationMethods"]);
  }

  // ------------------------------------------------------------ internals

  async accessToken(): Promise<string | null> {
    return (await this.currentToken()).token;
  }

  private async currentToken(): Promise<{ token: string; error: null } | { token: null; error: AuthError }> {
    const { data, error } = await this.getSession();
    if (error) return { token: null, error };
    return data.session ? { token: data.session.access_token, error: null } : { token: null, error: missingSession() };
  }

  private async authed<T>(method: string, path: string, body: unknown, keys: (keyof T)[]): Promise<AuthResult<T>> {
    const current = await this.currentToken();
    if (current.error) return fail(current.error, keys);
    const token = current.token;
    const res = await this.request<T>(method, path, { token, body });
    return res.error ? fail(res.error, keys) : { data: res.data, error: null };
  }

  private async refreshOnce(refreshToken?: string): Promise<AuthResult<{ session: AuthSession }>> {
    const run = async (): Promise<AuthResult<{ session: AuthSession }>> => {
      const stored = this.readStored();
      // Another page may have refreshed meanwhile; its newer pair is the one to use.
      if (stored && stored.refresh_token !== refreshToken && stored.expires_at - nowSeconds() > REFRESH_MARGIN_SECONDS) {
        return { data: { session: stored }, error: null };
      }
      const token = stored?.refresh_token ?? refreshToken;
      if (!token) return fail(missingSession(), ["session"]);
      const res = await this.request<AuthSession>("POST", "/token?grant_type=refresh_token", { body: { refresh_token: token } });
      if (res.error) {
        if (res.error.status >= 400 && res.error.status < 500) {
          this.clearStored();
          this.emit("SIGNED_OUT", null);
        }
        return fail(res.error, ["session"]);
      }
      this.store(res.data);
      this.emit("TOKEN_REFRESHED", res.data);
      return { data: { session: res.data }, error: null };
    };
    const locks = typeof navigator !== "undefined" ? (navigator as Navigator & { locks?: LockManager }).locks : undefined;
    if (locks?.request) {
      try {
        return await locks.request("vhms-auth-refresh", run);
      } catch {
        return run();
      }
    }
    return run();
  }

  private async detectSessionInUrl(): Promise<void> {
    if (typeof window === "undefined") return;
    try {
      const url = new URL(window.location.href);
      const code = url.searchParams.get("code");
      const fragment = new URLSearchParams(url.hash.replace(/^#/, ""));
      const verifier = this.storageGet(CODE_VERIFIER_STORAGE_KEY);
      // Only a recovery started in this browser makes `code` an authorisation code; a page's own
      // `code` parameter is left alone.
      if (code && verifier) {
        const res = await this.request<AuthSession>("POST", "/token?grant_type=pkce", { body: { auth_code: code, code_verifier: verifier } });
        if (res.error) return;
        url.searchParams.delete("code");
        window.history.replaceState(window.history.state, "", url.pathname + url.search + url.hash);
        this.storageRemove(CODE_VERIFIER_STORAGE_KEY);
        this.store(res.data);
        this.emit("SIGNED_IN", res.data);
      } else if (fragment.get("access_token") && fragment.get("refresh_token")) {
        window.history.replaceState(window.history.state, "", url.pathname + url.search);
        const res = await this.request<AuthSession>("POST", "/token?grant_type=refresh_token", {
          body: { refresh_token: fragment.get("refresh_token") },
        });
        if (res.error) return;
        this.store(res.data);
        this.emit(fragment.get("type") === "recovery" ? "PASSWORD_RECOVERY" : "SIGNED_IN", res.data);
      }
    } catch (e) {
      console.error("[BackendClient] session detection error:", e);
    }
  }

  private async request<T>(
    method: string,
    path: string,
    options: { body?: unknown; token?: string } = {},
  ): Promise<{ data: T; error: null } | { data: null; error: AuthError }> {
    const headers: Record<string, string> = { Accept: "application/json" };
    if (options.body !== undefined) headers["Content-Type"] = "application/json";
    if (options.token) headers.Authorization = `Bearer ${options.token}`;
    let response: Response;
    try {
      response = await this.fetchImpl(`${this.baseUrl}/auth/v1${path}`, {
        method,
        headers,
        body: options.body === undefined ? undefined : JSON.stringify(options.body),
        cache: "no-store",
        credentials: "omit",
      });
    } catch (e) {
      return { data: null, error: new AuthError(e instanceof Error && e.message ? e.message : "Failed to fetch", 0, "network_error") };
    }
    if (response.status === 204) return { data: null as T, error: null };
    let payload: unknown = null;
    try {
      payload = await response.json();
    } catch {
      payload = null;
    }
    if (!response.ok) {
      const err = (payload as { error?: { message?: string; code?: string } } | null)?.error;
      return { data: null, error: new AuthError(err?.message ?? `Request failed with status ${response.status}`, response.status, err?.code ?? "unknown") };
    }
    return { data: payload as T, error: null };
  }

  private emit(event: AuthChangeEvent, session: AuthSession | null): void {
    for (const listener of [...this.listeners]) {
      try {
        listener(event, session);
      } catch (e) {
        console.error("[BackendClient] listener error:", e);
      }
    }
  }

  private readStored(): AuthSession | null {
    const raw = this.storageGet(SESSION_STORAGE_KEY);
    if (!raw) return null;
    try {
      const parsed: unknown = JSON.parse(raw);
      return isSession(parsed) ? parsed : null;
    } catch {
      return null;
    }
  }

  private store(session: AuthSession): void {
    this.storageSet(SESSION_STORAGE_KEY, JSON.stringify(session));
  }

  private clearStored(): void {
    this.storageRemove(SESSION_STORAGE_KEY);
  }

  private storageGet(key: string): string | null {
    try {
      return this.storage?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }

  private storageSet(key: string, value: string): void {
    try {
      this.storage?.setItem(key, value);
    } catch (e) {
      console.error("[BackendClient] storage write error:", e);
    }
  }

  private storageRemove(key: string): void {
    try {
      this.storage?.removeItem(key);
    } catch {
      // a storage that refuses removal holds nothing we could clear
    }
  }
}

function nowSeconds(): number {
  return Math.floor(Date.now() / 1000);
}

function defaultStorage(): Storage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}
