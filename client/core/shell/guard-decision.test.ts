// @vitest-environment node
import { describe, expect, it } from "vitest";
import { AuthError } from "../backend/auth-client";
import { emptySession, type CurrentUserSession } from "../session";
import { decideGuard, type GuardOutcome } from "./guard-decision";

const user = { id: "u1", email: "staff@velmora.example" };
const profile = { is_active: true, account_status: "ACTIVE", must_change_password: false, organization_id: "org-1" };

function session(over: Partial<CurrentUserSession> = {}, profileOver: object = {}): CurrentUserSession {
  return { ...emptySession(), userId: "u1", organizationId: "org-1", roles: ["doctor"], aalLevel: "aal1", profile: { ...profile, ...profileOver }, ...over };
}

type Case = [string, { noUser?: boolean; userError?: string; sessionError?: string; session?: CurrentUserSession; path?: string }, GuardOutcome];

describe("decideGuard", () => {
  it.each<Case>([
    ["no signed-in user", { noUser: true }, { admit: false, redirect: "/login?redirectTo=%2Fapp%2Fbilling" }],
    ["an expired sign-in", { userError: "session_not_found" }, { admit: false, redirect: "/login?redirectTo=%2Fapp%2Fbilling" }],
    ["an account blocked since it signed in", { userError: "user_disabled" }, { admit: false, redirect: "/login?error=account_deactivated", signOut: true }],
    ["a session the service no longer accepts", { sessionError: "401 Unauthorized" }, { admit: false, redirect: "/login?redirectTo=%2Fapp%2Fbilling" }],
    ["roles that cannot be read", { sessionError: "connection refused" }, { admit: false, redirect: "/login?error=authorization_unavailable" }],
    ["a suspended account", { session: session({}, { account_status: "SUSPENDED" }) }, { admit: false, redirect: "/login?error=account_deactivated", signOut: true }],
    ["an inactive account without status", { session: session({}, { account_status: null, is_active: false }) }, { admit: false, redirect: "/login?error=account_deactivated", signOut: true }],
    ["a temporary password", { session: session({}, { must_change_password: true }) }, { admit: false, redirect: "/reset-password?forced=true" }],
    ["no organisation", { session: session({ organizationId: null }, { organization_id: null }) }, { admit: false, redirect: "/login?error=organization_required" }],
    [
      "an administrator with a factor still at aal1",
      { session: session({ roles: ["hospital_administrator"], mfaFactorsCount: 1 }) },
      { admit: false, redirect: "/mfa?redirectTo=%2Fapp%2Fbilling" },
    ],
    ["an administrator who passed the factor", { session: session({ roles: ["super_admin"], mfaFactorsCount: 1, aalLevel: "aal2" }) }, { admit: true }],
    [
      "a doctor with a factor still at aal1",
      { session: session({ mfaFactorsCount: 1 }) },
      { admit: false, redirect: "/mfa?redirectTo=%2Fapp%2Fbilling" },
    ],
    ["a user in an organisation without roles", { session: session({ roles: [] }) }, { admit: true }],
    ["a plain active user", {}, { admit: true }],
  ])("%s", async (_name, c, expected) => {
    const outcome = await decideGuard(c.path ?? "/app/billing", {
      getUser: async () =>
        c.userError
          ? { data: { user: null }, error: new AuthError("refused", 403, c.userError) }
          : c.noUser
            ? { data: { user: null }, error: new AuthError("Auth session missing!") }
            : { data: { user }, error: null },
      lookUpSession: async () => ({ session: c.session ?? session(), error: c.sessionError ?? null }),
    });
    expect(outcome).toEqual(expected);
  });
});
