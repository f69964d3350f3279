import { useCallback, useEffect, useState } from "react";
import { formatCurrencyBDT } from "../../core/format";
import { usePermission } from "../../core/use-session";
import { Alert, Badge, Button, ConfirmDialog, PageHeader, Tabs } from "../../core/ui";
import {
  approveCommission,
  deactivateReferralAgent,
  getReferralAgents,
  getReferralCommissions,
  getReferralSettlements,
  getReferralSummaryMetrics,
} from "./api";
import { CommissionLedgerTab } from "./CommissionLedgerTab";
import { DirectoryTab, type AgentAction } from "./DirectoryTab";
import { PartnerProfilePanel } from "./PartnerProfilePanel";
import { PayoutDialog } from "./PayoutDialog";
import { PerformanceTab } from "./PerformanceTab";
import { RateDialog } from "./RateDialog";
import { RegisterPartnerDialog } from "./RegisterPartnerDialog";
import { RejectDialog } from "./RejectDialog";
import { SettlementsTab } from "./SettlementsTab";
import type { Commission, ReferralAgent, Settlement, SummaryMetrics } from "./types";
import "./referrals.css";

type Tab = "directory" | "ledger" | "settlements" | "performance";
type Open =
  | { kind: "register" }
  | { kind: AgentAction; agent: ReferralAgent }
  | { kind: "approve" | "reject"; commission: Commission }
  | null;

export default function ReferralsPage() {
  const [agents, setAgents] = useState<ReferralAgent[]>([]);
  const [commissions, setCommissions] = useState<Commission[]>([]);
  const [settlements, setSettlements] = useState<Settlement[]>([]);
  const [summary, setSummary] = useState<SummaryMetrics | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const [success, setSuccess] = useState("");
  const [tab, setTab] = useState<Tab>("directory");
  const [open, setOpen] = useState<Open>(null);
  const [busy, setBusy] = useState(false);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const [a, c, s, m] = await Promise.all([
        getReferralAgents(),
        getReferralCommissions({ limit: 100 }),
        getReferralSettlements(),
        getReferralSummaryMetrics(),
      ]);
      if (a.success) setAgents(a.data);
      if (c.success) setCommissions(c.data);
      if (s.success) setSettlements(s.data);
      if (m.success) setSummary(m.data);
      const failed = [a, c, s, m].find((r) => !r.success);
      if (failed && !failed.success) setError(failed.error);
    } catch {
      setError("Failed to synchronize referral data.");
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const done = (message: string) => {
    setOpen(null);
    setError("");
    setSuccess(message);
    void load();
  };
  const failed = (message: string) => {
    setSuccess("");
    setError(message);
  };

  const archive = async (agent: ReferralAgent) => {
    setBusy(true);
    try {
      const r = await deactivateReferralAgent(agent.id);
      if (r.success) done(`Partner ${agent.agent_code} archived successfully.`);
      else failed(r.error || "Failed to archive partner.");
    } catch {
      failed("An unexpected error occurred while archiving partner.");
    } finally {
      setBusy(false);
    }
  };

  const approve = async (c: Commission) => {
    setBusy(true);
    try {
      const r = await approveCommission(c.id);
      if (r.success) done(`Commission ${c.id.slice(0, 8)} approved successfully.`);
      else failed(r.error || "Failed to approve commission.");
    } catch {
      failed("An unexpected error occurred while approving commission.");
    } finally {
      setBusy(false);
    }
  };

  const active = summary?.activeAgents ?? agents.filter((a) => a.is_active).length;
  const figures = [
    { label: "Active Partners", value: String(active), note: `Total: ${summary?.totalAgents ?? agents.length} registered` },
    { label: "Referred Cases", value: String(summary?.totalReferredPatients ?? 0), note: "Admissions & encounters" },
    { label: "Net Patient Bill", value: formatCurrencyBDT(summary?.totalBilledBase ?? 0), note: "After approved discounts" },
    { label: "Commission Accrued", value: formatCurrencyBDT(summary?.totalCommissionEarned ?? 0), note: "1% - 40% snapshot" },
    { label: "Payable / Pending", value: formatCurrencyBDT(summary?.totalCommissionPending ?? 0), note: "Awaiting treasury payout" },
    { label: "Settled & Paid", value: formatCurrencyBDT(summary?.totalCommissionSettled ?? 0), note: "Disbursed to date" },
  ];
  const canDecide = usePermission("referral.commission.approve") === true;

  return (
    <div className="ref-page">
      <p className="ref-badges">
        <Badge tone="accent">Enterprise Referral &amp; Affiliate Engine</Badge> <Badge tone="success">Double-Entry GL Enforced</Badge>
      </p>
      <PageHeader
        title="Referral & Affiliate Commission Management"
        subtitle="Authoritative tracking of referring doctors, community agents, discount-aware net invoice commissions (1%–40%), immutable financial snapshots, and balanced treasury payouts."
        actions={
          <Button icon="plus" onClick={() => setOpen({ kind: "register" })}>
            Register Referral Partner
          </Button>
        }
      />
      {error ? (
        <div className="ref-banner">
          <Alert tone="danger">{error}</Alert>
          <Button size="sm" variant="ghost" aria-label="Close error" onClick={() => setError("")}>
            ✕
          </Button>
        </div>
      ) : null}
      {success ? (
        <div className="ref-banner">
          <Alert tone="success">{success}</Alert>
          <Button size="sm" variant="ghost" aria-label="Close message" onClick={() => setSuccess("")}>
            ✕
          </Button>
        </div>
      ) : null}
      <dl className="ref-figures">
        {figures.map((f) => (
          <div key={f.label}>
            <dt>{f.label}</dt>
            <dd>{f.value}</dd>
            <small>{f.note}</small>
          </div>
        ))}
      </dl>
      <Tabs
        ariaLabel="Referral sections"
        active={tab}
        onChange={(id) => setTab(id as Tab)}
        tabs={[
          { id: "directory", label: `Referral Partners Directory (${agents.length})` },
          { id: "ledger", label: `Commission Ledger (${commissions.length})` },
          { id: "settlements", label: `Settlements & Payouts (${settlements.length})` },
          { id: "performance", label: "Performance & Analytics" },
        ]}
      />
      {tab === "directory" ? <DirectoryTab agents={agents} loading={loading} onAction={(kind, agent) => setOpen({ kind, agent })} /> : null}
      {tab === "ledger" ? (
        <CommissionLedgerTab
          commissions={commissions}
          loading={loading}
          canDecide={canDecide}
          onApprove={(commission) => setOpen({ kind: "approve", commission })}
          onReject={(commission) => setOpen({ kind: "reject", commission })}
        />
      ) : null}
      {tab === "settlements" ? <SettlementsTab settlements={settlements} loading={loading} /> : null}
      {tab === "performance" ? <PerformanceTab agents={agents} /> : null}

      <RegisterPartnerDialog isOpen={open?.kind === "register"} onClose={() => setOpen(null)} onDone={done} onError={failed} />
      {open?.kind === "rate" ? <RateDialog agent={open.agent} onClose={() => setOpen(null)} onDone={done} onError={failed} /> : null}
      {open?.kind === "settle" ? <PayoutDialog agent={open.agent} onClose={() => setOpen(null)} onDone={done} onError={failed} /> : null}
      {open?.kind === "profile" ? <PartnerProfilePanel agentId={open.agent.id} onClose={() => setOpen(null)} /> : null}
      {open?.kind === "reject" ? (
        <RejectDialog commission={open.commission} onClose={() => setOpen(null)} onDone={done} onError={failed} />
      ) : null}
      <ConfirmDialog
        isOpen={open?.kind === "archive"}
        isDestructive
        isLoading={busy}
        title="Archive Referral Partner"
        description={
          open?.kind === "archive"
            ? `Are you sure you want to archive referral partner ${open.agent.full_name} (${open.agent.agent_code})? Historical commissions and payout ledgers remain strictly preserved.`
            : ""
        }
        confirmLabel="Archive Partner"
        cancelLabel="Cancel"
        onConfirm={() => open?.kind === "archive" && void archive(open.agent)}
        onCancel={() => setOpen(null)}
      />
      <ConfirmDialog
        isOpen={open?.kind === "approve"}
        isLoading={busy}
        title="Authorize Referral Commission"
        description={
          open?.kind === "approve"
            ? `Authorize commission of ${formatCurrencyBDT(open.commission.commission_amount)} (${open.commission.commission_rate_percent}%) for ${open.commission.referral_name_snapshot} (${open.commission.referral_code_snapshot}) on Invoice ${open.commission.invoice?.invoice_number ?? open.commission.invoice_number}? Once approved, it becomes eligible for treasury settlement disbursement.`
            : ""
        }
        confirmLabel="Approve Commission"
        cancelLabel="Cancel"
        onConfirm={() => open?.kind === "approve" && void approve(open.commission)}
        onCancel={() => setOpen(null)}
      />
    </div>
  );
}
