import { isBlockedProfile } from "../auth/account";
import { UNAUTHORIZED } from "../backend/actions";
import type { AuthUser, AuthError } from "../backend/auth-client";
import type { SessionLookup } from "../session";

export const GUARD_STAMP_KEY = "vhms_auth_verified";
export const GUARD_FRESH_MS = 900_000;

export type GuardOutcome = { admit: true } | { admit: false; redirect: string; signOut?: boolean };

export interface GuardInputs {
  getUser: () => Promise<{ data: { user: AuthUser | null }; error: AuthError | null }>;
  lookUpSession: () => Promise<SessionLookup>;
}

export const signInAddressFor = (path: string) => `/login?redirectTo=${encodeURIComponent(path)}`;
export const DEACTIVATED_ADDRESS = "/login?error=account_deactivated";

// The order matters: who, then blocked, then forced password, then organisation, then roles, then second factor.
export async function decideGuard(path: string, inputs: GuardInputs): Promise<GuardOutcome> {
  const { data, error } = await inputs.getUser();
  // Blocked while signed in: the service says so, and the stored sign-in must go.
  if (error?.code === "user_disabled") return { admit: false, redirect: DEACTIVATED_ADDRESS, signOut: true };
  if (error || !data.user) return { admit: false, redirect: signInAddressFor(path) };

  const { session, error: sessionError } = await inputs.lookUpSession();
  if (sessionError === UNAUTHORIZED) return { admit: false, redirect: signInAddressFor(path) };
  if (sessionError) return { admit: false, redirect: "/login?error=authorization_unavailable" };

  const profile = session.profile;
  if (isBlockedProfile(profile)) return { admit: false, redirect: DEACTIVATED_ADDRESS, signOut: true };
  if (profile?.must_change_password && !path.startsWith("/reset-password")) {
    return { admit: false, redirect: "/reset-password?forced=true" };
  }
  const organizationId = profile?.active_organization_id || profile?.organization_id;
  if (!organizationId) return { admit: false, redirect: "/login?error=organization_required" };

  // The service refuses every action to a sign-in that has not yet passed its second factor,
  // whatever the role, so every such user finishes /mfa first.
  if (session.mfaFactorsCount > 0 && session.aalLevel === "aal1") {
    return { admit: false, redirect: `/mfa?redirectTo=${encodeURIComponent(path)}` };
  }
  return { admit: true };
}

export function readStamp(): number | null {
  try {
    const raw = sessionStorage.getItem(GUARD_STAMP_KEY);
    const at = raw === null ? NaN : Number(raw);
    return Number.isFinite(at) ? at : null;
  } catch {
    return null;
  }
}

export function stampIsFresh(now = Date.now()): boolean {
  const at = readStamp();
  return at !== null && now - at < GUARD_FRESH_MS && now >= at;
}

export function writeStamp(now = Date.now()): void {
  try {
    sessionStorage.setItem(GUARD_STAMP_KEY, String(now));
  } catch {
    // without session storage every page simply checks before showing
  }
}

export function removeStamp(): void {
  try {
    sessionStorage.removeItem(GUARD_STAMP_KEY);
  } catch {
    // nothing stored, nothing to remove
  }
}
