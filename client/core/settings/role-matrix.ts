import { callAction } from "../backend/actions";
import { DEFAULT_ROLE_PERMISSIONS } from "../permissions";

export interface RoleGrants {
  id: string;
  name: string;
  description: string;
  defaultKeys: string[];
  grantedKeys: string[];
}

export interface RoleMatrixData {
  roles: RoleGrants[];
  permissions: string[];
  extraPermissions: string[];
  canManage: boolean;
}

export const getRolePermissions = () => callAction<RoleMatrixData>("getRolePermissionsAction");

export const updateRolePermission = (roleId: string, permissionKey: string, granted: boolean) =>
  callAction<{ roleId: string; permissionKey: string; granted: boolean; grantedKeys: string[] }>("updateRolePermissionAction", {
    roleId,
    permissionKey,
    granted,
  });

// Why a role holds a key, in the order the service decides it: the super administrator holds
// everything, the hospital administrator everything but role management, then the built-in
// defaults, then this hospital's own grants. Only the last two can be told apart by a click, and
// only a grant can be revoked.
export type CellState = "super" | "administrator" | "default" | "granted" | "none";

export function cellState(role: string, key: string, grantedKeys: readonly string[]): CellState {
  if (role === "super_admin") return "super";
  if (role === "hospital_administrator" && key !== "settings.manage_roles") return "administrator";
  if (DEFAULT_ROLE_PERMISSIONS[role]?.includes(key)) return "default";
  if (grantedKeys.includes(key) || grantedKeys.includes("*")) return "granted";
  return "none";
}

export const isEditable = (state: CellState) => state === "granted" || state === "none";

// "billing.collect" and "lab:result_entry" both belong to their module.
export const moduleOf = (key: string) => key.split(/[.:]/)[0]!;

export function matchingKeys(keys: readonly string[], filter: string): string[] {
  const f = filter.trim().toLowerCase();
  return f ? keys.filter((k) => k.toLowerCase().includes(f)) : [...keys];
}
