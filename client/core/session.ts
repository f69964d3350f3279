import { callAction } from "./backend/actions";
import { DEFAULT_ROLE_PERMISSIONS } from "./permissions";

export interface Profile {
  id?: string;
  full_name?: string | null;
  email?: string | null;
  is_active?: boolean | null;
  account_status?: string | null;
  must_change_password?: boolean | null;
  organization_id?: string | null;
  active_organization_id?: string | null;
  [column: string]: unknown;
}

export interface CurrentUserSession {
  userId: string | null;
  email: string | null;
  profile: Profile | null;
  organizationId: string | null;
  roles: string[];
  permissions: string[];
  aalLevel: string | null;
  nextAalLevel: string | null;
  mfaFactorsCount: number;
}

export const SESSION_CACHE_MS = 30_000;
export const SESSION_STORAGE_KEYS = ["vhms_auth_guard_session", "vhms_user_session_cache"] as const;

export function emptySession(): CurrentUserSession {
  return {
    userId: null,
    email: null,
    profile: null,
    organizationId: null,
    roles: [],
    permissions: [],
    aalLevel: null,
    nextAalLevel: null,
    mfaFactorsCount: 0,
  };
}

export interface SessionLookup {
  session: CurrentUserSession;
  // The service's refusal text when it could not answer; null when it did.
  error: string | null;
}

let cached: { session: CurrentUserSession; at: number } | null = null;
let inFlight: Promise<SessionLookup> | null = null;

function fromRecord(data: Partial<CurrentUserSession> | null | undefined): CurrentUserSession {
  const s = emptySession();
  if (!data) return s;
  return {
    userId: data.userId ?? null,
    email: data.email ?? null,
    profile: data.profile ?? null,
    organizationId: data.organizationId ?? null,
    roles: Array.isArray(data.roles) ? [...new Set(data.roles)] : [],
    permissions: Array.isArray(data.permissions) ? [...new Set(data.permissions)] : [],
    aalLevel: data.aalLevel ?? null,
    nextAalLevel: data.nextAalLevel ?? null,
    mfaFactorsCount: typeof data.mfaFactorsCount === "number" ? data.mfaFactorsCount : 0,
  };
}

async function loadSession(): Promise<SessionLookup> {
  try {
    const result = await callAction<Partial<CurrentUserSession>>("getCurrentUserSessionAction");
    if (!result.success) {
      cached = null;
      return { session: emptySession(), error: result.error };
    }
    const session = fromRecord(result.data);
    // Only a complete session is worth keeping; partial ones are asked for again.
    if (session.userId && session.organizationId) cached = { session, at: Date.now() };
    else cached = null;
    return { session, error: null };
  } catch (e) {
    console.error("[Session] getCurrentUserSession error:", e);
    cached = null;
    return { session: emptySession(), error: e instanceof Error ? e.message : String(e) };
  }
}

export async function lookUpCurrentUserSession(force = false): Promise<SessionLookup> {
  if (!force && cached && Date.now() - cached.at < SESSION_CACHE_MS) return { session: cached.session, error: null };
  if (!force && inFlight) return inFlight;
  const request = loadSession().finally(() => {
    if (inFlight === request) inFlight = null;
  });
  inFlight = request;
  return request;
}

export async function getCurrentUserSession(force = false): Promise<CurrentUserSession> {
  return (await lookUpCurrentUserSession(force)).session;
}

export function invalidateCurrentUserSession(): void {
  cached = null;
  inFlight = null;
  for (const key of SESSION_STORAGE_KEYS) {
    try {
      sessionStorage.removeItem(key);
    } catch {
      // storage may be unavailable; the in-memory cache is already gone
    }
  }
}

export function sessionAllows(session: CurrentUserSession, key: string): boolean {
  if (!session.userId || !session.organizationId || session.roles.length === 0) return false;
  if (session.roles.includes("super_admin")) return true;
  if (session.roles.includes("hospital_administrator") && key !== "settings.manage_roles") return true;
  if (session.permissions.includes("*") || session.permissions.includes(key)) return true;
  return session.roles.some((role) => DEFAULT_ROLE_PERMISSIONS[role]?.includes(key) ?? false);
}

export async function hasPermission(key: string): Promise<boolean> {
  return sessionAllows(await getCurrentUserSession(), key);
}

export function permissionDeniedMessage(key: string): string {
  return `403 Forbidden: Missing required permission [${key}]`;
}

export async function requirePermission(key: string): Promise<void> {
  if (!(await hasPermission(key))) throw new Error(permissionDeniedMessage(key));
}
