import { useCallback, useEffect, useState } from "react";
import { getDhakaDateString } from "../../core/dhaka";
import { formatCurrencyBDT } from "../../core/format";
import { Badge, Button, SelectField, TextField } from "../../core/ui";
import { getReferralPerformanceAnalytics } from "./api";
import { customRangeValid, typeFilterLabel, windowFor, WINDOW_OPTIONS, type WindowOption } from "./referral-rules";
import type { Analytics, ReferralAgent } from "./types";

export function PerformanceTab({ agents }: { agents: ReferralAgent[] }) {
  const [option, setOption] = useState<WindowOption>("THIS_MONTH");
  const [agentId, setAgentId] = useState("");
  const [from, setFrom] = useState("");
  const [to, setTo] = useState("");
  const [applied, setApplied] = useState({ from: "", to: "" });
  const [data, setData] = useState<Analytics | null>(null);
  const [loading, setLoading] = useState(false);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const window = windowFor(option, getDhakaDateString(), applied.from, applied.to);
      const result = await getReferralPerformanceAnalytics({ ...(agentId ? { agentId } : {}), ...window });
      if (result.success) setData(result.data);
      else console.error("[Referral Performance] Load error:", result.error);
    } catch (thrown) {
      console.error("[Referral Performance] Load error:", thrown);
    } finally {
      setLoading(false);
    }
  }, [option, agentId, applied]);

  useEffect(() => {
    void load();
  }, [load]);

  const s = data?.summary;
  return (
    <div className="ref-tab">
      <div className="ref-filters">
        <SelectField label="Time Period:" value={option} options={WINDOW_OPTIONS} onChange={(e) => setOption(e.target.value as WindowOption)} />
        <SelectField
          label="Partner:"
          value={agentId}
          options={[{ value: "", label: "All Partners" }, ...agents.map((a) => ({ value: a.id, label: `${a.agent_code} — ${a.full_name}` }))]}
          onChange={(e) => setAgentId(e.target.value)}
        />
        {option === "CUSTOM" ? (
          <>
            <TextField label="From:" type="date" value={from} onChange={(e) => setFrom(e.target.value)} />
            <TextField label="To:" type="date" value={to} onChange={(e) => setTo(e.target.value)} />
            <Button variant="secondary" disabled={!customRangeValid(from, to)} onClick={() => setApplied({ from, to })}>
              Apply
            </Button>
            <Button
              variant="ghost"
              onClick={() => {
                setFrom("");
                setTo("");
                setApplied({ from: "", to: "" });
                setOption("THIS_MONTH");
              }}
            >
              Reset
            </Button>
          </>
        ) : null}
        <Button variant="secondary" icon="refresh" onClick={() => void load()}>
          Refresh Analytics
        </Button>
      </div>
      {loading && !data ? (
        <p className="ref-muted">Loading server-side aggregated performance analytics...</p>
      ) : !s ? (
        <p className="ref-muted">No analytics data retrieved for selected window.</p>
      ) : (
        <>
          <dl className="ref-figures">
            <div>
              <dt>Referred Patients</dt>
              <dd>{s.total_referred_patients}</dd>
              <small>
                OPD: {s.opd_referrals} • IPD: {s.ipd_referrals} • CCU: {s.critical_care_referrals}
              </small>
            </div>
            <div>
              <dt>Net Hospital Revenue</dt>
              <dd>{formatCurrencyBDT(s.net_revenue)}</dd>
              <small>
                Gross: {formatCurrencyBDT(s.gross_revenue)} (Discount: {formatCurrencyBDT(s.total_discount)})
              </small>
            </div>
            <div>
              <dt>Commission Accrued</dt>
              <dd>{formatCurrencyBDT(s.commission_earned)}</dd>
              <small>Approved: {formatCurrencyBDT(s.commission_approved)}</small>
            </div>
            <div>
              <dt>Commission Disbursed</dt>
              <dd>{formatCurrencyBDT(s.commission_paid)}</dd>
              <small>Outstanding: {formatCurrencyBDT(s.commission_outstanding)}</small>
            </div>
          </dl>
          <div className="ref-between">
            <h3>Monthly Financial Trajectory</h3>
            <Badge>{data.monthly.length} Months in Scope</Badge>
          </div>
          {data.monthly.length === 0 ? (
            <p className="ref-muted">No monthly referral transactions found in this period.</p>
          ) : (
            <table className="ref-table">
              <thead>
                <tr>
                  <th>Month</th><th>Referred Patients</th><th>Gross Billing</th><th>Admission Discount</th>
                  <th>Net Hospital Revenue</th><th>Commission Accrued</th><th>Disbursed Payout</th>
                </tr>
              </thead>
              <tbody>
                {data.monthly.map((m) => (
                  <tr key={m.month}>
                    <td>{m.month_name}</td>
                    <td>{m.referred_patients}</td>
                    <td>{formatCurrencyBDT(m.gross_billing)}</td>
                    <td>-{formatCurrencyBDT(m.admission_discount)}</td>
                    <td>{formatCurrencyBDT(m.net_revenue)}</td>
                    <td>{formatCurrencyBDT(m.commission_earned)}</td>
                    <td>{formatCurrencyBDT(m.commission_paid)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
          <h3>Annual Comparison</h3>
          {data.yearly.length === 0 ? (
            <p className="ref-muted">No annual history recorded.</p>
          ) : (
            <table className="ref-table">
              <thead><tr><th>Year</th><th>Patients</th><th>Net Revenue</th><th>Commission</th><th>Paid</th></tr></thead>
              <tbody>
                {data.yearly.map((y) => (
                  <tr key={y.year}>
                    <td>{y.year}</td>
                    <td>{y.patients}</td>
                    <td>{formatCurrencyBDT(y.net_revenue)}</td>
                    <td>{formatCurrencyBDT(y.commission)}</td>
                    <td>{formatCurrencyBDT(y.paid)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
          <h3>Top Performing Referral Partners</h3>
          {data.top_agents.length === 0 ? (
            <p className="ref-muted">No top performers in selected window.</p>
          ) : (
            <table className="ref-table">
              <thead><tr><th>Partner</th><th>Type / Ethics</th><th>Cases</th><th>Net Revenue</th><th>Commission</th></tr></thead>
              <tbody>
                {data.top_agents.slice(0, 8).map((t) => (
                  <tr key={t.agent_id}>
                    <td>
                      <code>{t.agent_code}</code> {t.full_name}
                    </td>
                    <td>
                      {typeFilterLabel(t.agent_type)}
                      {t.agent_type === "DOCTOR" ? (
                        <Badge tone={t.bmdc_ethics_acknowledged ? "success" : "warning"}>
                          {t.bmdc_ethics_acknowledged ? "BMDC Compliant" : "BMDC Pending"}
                        </Badge>
                      ) : null}
                    </td>
                    <td>{t.patient_count}</td>
                    <td>{formatCurrencyBDT(t.net_revenue)}</td>
                    <td>{formatCurrencyBDT(t.commission)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </>
      )}
    </div>
  );
}
