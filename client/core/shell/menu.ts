import { MENU_GROUPS, routes, type MenuGroup } from "../../routes";
import { DEFAULT_ROLE_PERMISSIONS } from "../permissions";

export interface MenuItem {
  path: string;
  label: string;
  permission: string;
  group: MenuGroup;
}

export interface MenuSection {
  group: MenuGroup;
  items: MenuItem[];
}

export const MENU_ITEMS: readonly MenuItem[] = routes.flatMap((r) =>
  r.menu && r.permission ? [{ path: r.path, label: r.menu.label, permission: r.permission, group: r.menu.group }] : [],
);

// The backend's grants when it has any, else the role's defaults.
export function menuKeysFor(role: string | null, permissions: readonly string[]): readonly string[] {
  if (permissions.length > 0) return permissions;
  return role ? (DEFAULT_ROLE_PERMISSIONS[role] ?? []) : [];
}

export function visibleMenu(role: string | null, keys: readonly string[]): MenuSection[] {
  const shown = MENU_ITEMS.filter((item) => role === "super_admin" || keys.includes(item.permission));
  return MENU_GROUPS.map((group) => ({ group, items: shown.filter((i) => i.group === group) })).filter((s) => s.items.length > 0);
}

export function isCurrentItem(itemPath: string, path: string): boolean {
  return path === itemPath || path.startsWith(`${itemPath}/`);
}

// Two letters stand in for an icon when the sidebar is collapsed.
export function menuMark(label: string): string {
  const words = label.split(/[\s&/()-]+/).filter((w) => /^[A-Za-z]/.test(w));
  return ((words[0]?.[0] ?? "") + (words[1]?.[0] ?? "")).toUpperCase();
}
