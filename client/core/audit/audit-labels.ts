export interface AuditLogRecord {
  id: string;
  organization_id: string;
  user_id: string | null;
  action: string;
  module: string;
  entity_type: string;
  entity_id: string;
  old_values: unknown;
  new_values: unknown;
  ip_address: string | null;
  user_agent: string | null;
  created_at: string;
}

export const AUDIT_MODULE_OPTIONS = [
  { value: "ALL", label: "All Modules" },
  { value: "SECURITY_IAM", label: "Security & Passwords (পাসওয়ার্ড অডিট)" },
  { value: "BILLING", label: "Billing & Invoices" },
  { value: "CLINICAL", label: "Clinical & Rx" },
  { value: "PATIENT", label: "Patient Records" },
  { value: "PHARMACY", label: "Pharmacy & Stock" },
  { value: "LAB", label: "Lab Diagnostics" },
  { value: "IAM", label: "IAM & Roles" },
  { value: "DOCUMENT", label: "Printing & Documents" },
];

export const AUDIT_ACTION_OPTIONS = ["ALL", "CREATE", "UPDATE", "DELETE", "VOID", "DISCOUNT", "REFUND", "PRINT"].map((value) => ({
  value,
  label: value === "ALL" ? "All Actions" : value,
}));

export function auditModuleLabel(module: string): string {
  return module === "SECURITY_IAM" ? "🔐 SECURITY & AUTH" : module;
}

const auditTime = new Intl.DateTimeFormat("en-GB", {
  day: "2-digit",
  month: "short",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  second: "2-digit",
  timeZone: "Asia/Dhaka",
});

export function formatAuditTime(value: string): string {
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? value : auditTime.format(d);
}

export function hasValues(value: unknown): boolean {
  return value !== null && value !== undefined;
}

export const AUDIT_PAGE_SIZE = 100;
