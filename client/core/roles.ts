import { CANONICAL_ROLES } from "./permissions";

const ALIASES: Record<string, string> = {
  cashier: "accountant",
  pathologist: "lab_technologist",
  lab_technician: "lab_technologist",
  admin: "hospital_administrator",
  hr: "hr_payroll",
  hr_manager: "hr_payroll",
};

export function normalizeRole(role: string | null | undefined): string {
  if (!role) return "";
  const name = role.toLowerCase().trim().replace(/[\s-]+/g, "_");
  const mapped = ALIASES[name] ?? name;
  return CANONICAL_ROLES.includes(mapped) ? mapped : "";
}
