import type { Tone } from "../../core/ui";
import type { AgentType, Commission, PayoutMethod, ReferralAgent, SettlementStatus } from "./types";

export const AGENT_TYPES: { value: AgentType; formLabel: string; filterLabel: string }[] = [
  { value: "DOCTOR", formLabel: "Referring Doctor", filterLabel: "Doctor" },
  { value: "COMMUNITY_PC", formLabel: "Community PC Agent", filterLabel: "Community PC" },
  { value: "ORGANIZATION", formLabel: "Corporate / Organization", filterLabel: "Organization" },
  { value: "STAFF", formLabel: "Hospital Staff", filterLabel: "Staff" },
];

export const PAYOUT_METHODS: { value: PayoutMethod; label: string }[] = [
  { value: "BANK_TRANSFER", label: "Bank Transfer (Cash at Bank)" },
  { value: "CASH", label: "Cash in Hand (Cashier Drawer)" },
  { value: "BKASH", label: "bKash Commercial Merchant" },
  { value: "NAGAD", label: "Nagad Corporate Payout" },
  { value: "ROCKET", label: "DBBL Rocket" },
  { value: "UPAY", label: "UCB Upay" },
];

export const typeFilterLabel = (type: AgentType) => AGENT_TYPES.find((t) => t.value === type)?.filterLabel ?? type;
export const payoutLabel = (method: string) => PAYOUT_METHODS.find((m) => m.value === method)?.label ?? method;

export function agentOutstanding(agent: Pick<ReferralAgent, "total_commission_earned" | "total_commission_settled">): number {
  return Math.max(0, round2(Number(agent.total_commission_earned || 0) - Number(agent.total_commission_settled || 0)));
}

export const canSettle = (agent: ReferralAgent) => agent.is_active && agentOutstanding(agent) > 0;

// Approve and Reject stay offered only while nobody has decided and nothing was paid.
export const isUndecided = (c: Commission) => (c.approval_status ?? "PENDING") === "PENDING" && c.settlement_status === "PENDING";

export function decidedLabel(c: Commission): string {
  if (c.approval_status === "APPROVED") return "Authorized";
  if (c.approval_status === "REJECTED") return "Rejected";
  return "Locked";
}

export function settlementTone(status: SettlementStatus): Tone {
  if (status === "PAID") return "success";
  if (status === "PARTIAL") return "info";
  if (status === "CANCELLED" || status === "REVERSED") return "danger";
  return "warning";
}

export function approvalTone(status: string | null): Tone {
  if (status === "APPROVED") return "success";
  if (status === "REJECTED") return "danger";
  return "warning";
}

export type StatusFilter = "ALL" | "ACTIVE" | "ARCHIVED";

// Name and code case-insensitively, phone as typed.
export function filterAgents(agents: ReferralAgent[], search: string, type: "ALL" | AgentType, status: StatusFilter) {
  const q = search.trim().toLowerCase();
  return agents.filter((a) => {
    if (type !== "ALL" && a.agent_type !== type) return false;
    if (status === "ACTIVE" && !a.is_active) return false;
    if (status === "ARCHIVED" && a.is_active) return false;
    if (!q) return true;
    return (
      a.full_name.toLowerCase().includes(q) || a.agent_code.toLowerCase().includes(q) || (a.phone ?? "").includes(search.trim())
    );
  });
}

// The payout dialog's rows: approved commissions still pending, all selected at first.
export const payableCommissions = (rows: Commission[]) =>
  rows.filter((c) => c.approval_status === "APPROVED" && c.settlement_status === "PENDING");

export function selectedTotal(rows: Commission[], selected: ReadonlySet<string>): number {
  return round2(rows.filter((c) => selected.has(c.id)).reduce((sum, c) => sum + Number(c.amount_pending || 0), 0));
}

function round2(n: number): number {
  return Math.round(n * 100) / 100;
}

export type WindowOption = "THIS_MONTH" | "LAST_MONTH" | "THIS_YEAR" | "LAST_YEAR" | "ALL" | "CUSTOM";

export const WINDOW_OPTIONS: { value: WindowOption; label: string }[] = [
  { value: "THIS_MONTH", label: "This Month" },
  { value: "LAST_MONTH", label: "Last Month" },
  { value: "THIS_YEAR", label: "This Calendar Year" },
  { value: "LAST_YEAR", label: "Previous Year" },
  { value: "ALL", label: "All Available History" },
  { value: "CUSTOM", label: "Custom Date Range" },
];

// 00:00 in Dhaka (UTC+06:00) of a calendar day, as the ISO time the service reads.
function dhakaMidnight(year: number, monthIndex: number, day: number): string {
  return new Date(Date.UTC(year, monthIndex, day) - 6 * 60 * 60 * 1000).toISOString();
}

function nextDay(date: string): [number, number, number] {
  const [y, m, d] = date.split("-").map(Number) as [number, number, number];
  const next = new Date(Date.UTC(y, m - 1, d + 1));
  return [next.getUTCFullYear(), next.getUTCMonth(), next.getUTCDate()];
}

// The window of an option, start inclusive and end exclusive, counted in Dhaka days; `today` is
// Dhaka's date ("2026-03-15"). A custom range needs both dates, else it has no bounds.
export function windowFor(option: WindowOption, today: string, from = "", to = ""): { startDate?: string; endDate?: string } {
  const [y, m] = today.split("-").map(Number) as [number, number];
  const month = m - 1;
  switch (option) {
    case "THIS_MONTH":
      return { startDate: dhakaMidnight(y, month, 1), endDate: dhakaMidnight(y, month + 1, 1) };
    case "LAST_MONTH":
      return { startDate: dhakaMidnight(y, month - 1, 1), endDate: dhakaMidnight(y, month, 1) };
    case "THIS_YEAR":
      return { startDate: dhakaMidnight(y, 0, 1), endDate: dhakaMidnight(y + 1, 0, 1) };
    case "LAST_YEAR":
      return { startDate: dhakaMidnight(y - 1, 0, 1), endDate: dhakaMidnight(y, 0, 1) };
    case "CUSTOM": {
      if (!from || !to) return {};
      const [fy, fm, fd] = from.split("-").map(Number) as [number, number, number];
      return { startDate: dhakaMidnight(fy, fm - 1, fd), endDate: dhakaMidnight(...nextDay(to)) };
    }
    default:
      return {};
  }
}

export const customRangeValid = (from: string, to: string) => Boolean(from && to && from <= to);

// A fresh key for one submission of the payout, so a retried click pays once.
export function newRequestId(): string {
  return crypto.randomUUID();
}
