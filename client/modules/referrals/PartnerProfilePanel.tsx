import { useEffect, useState } from "react";
import { formatCurrencyBDT, formatDateBDT } from "../../core/format";
import { Badge, Dialog } from "../../core/ui";
import { getReferralAgentById } from "./api";
import { agentOutstanding, payoutLabel, settlementTone, typeFilterLabel } from "./referral-rules";
import type { AgentProfile } from "./types";

export function PartnerProfilePanel({ agentId, onClose }: { agentId: string; onClose: () => void }) {
  const [profile, setProfile] = useState<AgentProfile | null>(null);
  const [error, setError] = useState("");

  useEffect(() => {
    let live = true;
    void (async () => {
      try {
        const result = await getReferralAgentById(agentId);
        if (!live) return;
        if (result.success) setProfile(result.data);
        else setError(result.error || "Failed to load agent profile details");
      } catch {
        if (live) setError("Network error loading agent details");
      }
    })();
    return () => {
      live = false;
    };
  }, [agentId]);

  const agent = profile?.agent;
  return (
    <Dialog isOpen title={agent ? `${agent.agent_code} — ${agent.full_name}` : "Referral Partner"} onClose={onClose} size="xl">
      {error ? (
        <p className="ref-error">{error}</p>
      ) : !profile || !agent ? (
        <p className="ref-muted">Loading partner financial dossier...</p>
      ) : (
        <div className="ref-profile">
          <p>
            <Badge tone="primary">{agent.agent_code}</Badge> <Badge>{typeFilterLabel(agent.agent_type)}</Badge> <strong>{agent.full_name}</strong>
          </p>
          <p className="ref-muted">
            Phone: {agent.phone}
            {agent.email ? ` | Email: ${agent.email}` : ""}
          </p>
          <dl className="ref-figures ref-figures-small">
            <div><dt>Rate</dt><dd>{agent.commission_rate_percent}%</dd></div>
            <div><dt>Earned</dt><dd>{formatCurrencyBDT(agent.total_commission_earned)}</dd></div>
            <div><dt>Settled</dt><dd>{formatCurrencyBDT(agent.total_commission_settled)}</dd></div>
            <div><dt>Pending</dt><dd>{formatCurrencyBDT(agentOutstanding(agent))}</dd></div>
          </dl>
          <h3>Commission History ({profile.commissions.length})</h3>
          {profile.commissions.length === 0 ? (
            <p className="ref-muted">No commission records yet.</p>
          ) : (
            <table className="ref-table">
              <thead><tr><th>Date</th><th>Invoice #</th><th>Net Bill</th><th>Commission</th><th>Status</th></tr></thead>
              <tbody>
                {profile.commissions.map((c) => (
                  <tr key={c.id}>
                    <td>{formatDateBDT(c.created_at)}</td>
                    <td>{c.invoice?.invoice_number ?? c.invoice_number}</td>
                    <td>{formatCurrencyBDT(c.commission_base_amount)}</td>
                    <td>{formatCurrencyBDT(c.commission_amount)}</td>
                    <td><Badge tone={settlementTone(c.settlement_status)}>{c.settlement_status}</Badge></td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
          <h3>Audited Rate Changes ({profile.rateHistory.length})</h3>
          {profile.rateHistory.length === 0 ? (
            <p className="ref-muted">Initial rate active. No changes recorded.</p>
          ) : (
            <table className="ref-table">
              <thead><tr><th>Date</th><th>Old Rate</th><th>New Rate</th><th>Reason</th></tr></thead>
              <tbody>
                {profile.rateHistory.map((r) => (
                  <tr key={r.id}>
                    <td>{formatDateBDT(r.created_at)}</td>
                    <td>{r.old_rate}%</td>
                    <td>{r.new_rate}%</td>
                    <td>{r.reason || "Management review"}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
          <h3>Settlement Payout History ({profile.settlements.length})</h3>
          {profile.settlements.length === 0 ? (
            <p className="ref-muted">No settlements disbursed yet.</p>
          ) : (
            <table className="ref-table">
              <thead><tr><th>Settlement #</th><th>Date</th><th>Method</th><th>Amount</th></tr></thead>
              <tbody>
                {profile.settlements.map((s) => (
                  <tr key={s.id}>
                    <td>{s.settlement_number}</td>
                    <td>{formatDateBDT(s.settlement_date)}</td>
                    <td>{payoutLabel(s.payment_method)}</td>
                    <td>{formatCurrencyBDT(s.net_paid_amount)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </div>
      )}
    </Dialog>
  );
}
