import type { Profile } from "../session";

export function accountStatus(profile: Pick<Profile, "is_active" | "account_status">): string {
  if (profile.account_status) return profile.account_status;
  return profile.is_active === true ? "ACTIVE" : "DISABLED";
}

export function isBlockedProfile(profile: Profile | null | undefined): boolean {
  if (!profile) return false;
  const status = accountStatus(profile);
  return status === "SUSPENDED" || status === "DISABLED" || profile.is_active === false;
}
