import source from "../../config/permissions.json";

// "patients.create" -> PERMISSIONS.PATIENTS_CREATE
export const PERMISSIONS: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(source.permissions.map((key) => [key.toUpperCase().replace(/\./g, "_"), key])),
);

export const PERMISSION_KEYS: readonly string[] = source.permissions;

export const DEFAULT_ROLE_PERMISSIONS: Readonly<Record<string, readonly string[]>> = source.defaultRolePermissions;

export const CANONICAL_ROLES: readonly string[] = source.canonicalRoles;
