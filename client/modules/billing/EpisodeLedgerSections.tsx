import { formatCurrencyBDT } from "../../core/format";
import { Button } from "../../core/ui";
import { CHARGE_CATEGORIES, formatDhakaDateTime, OWES } from "./episode-rules";
import type { EpisodeBillingLine, EpisodeBillingOverview, EpisodeInvoice, EpisodeServiceWaiver } from "./episode-types";

// The read-mostly sections of the episode panel: figures, stay history, the unbilled table,
// exclusions, waivers and invoice history. Every change is the panel's.

const categoryLabel = (code: string) => CHARGE_CATEGORIES.find((c) => c.value === code)?.label ?? code;
const owing = (n: number) => (n > OWES ? "ep-owing" : undefined);

export function EpisodeFigures({ overview, unbilled, excludedCount }: { overview: EpisodeBillingOverview; unbilled: number; excludedCount: number }) {
  const figures: [string, number, boolean, string?][] = [
    ["Current Unbilled", unbilled, true, excludedCount > 0 ? `${excludedCount} excluded/waived` : undefined],
    ["Episode Invoiced", overview.episodeInvoiced, false],
    ["Episode Paid", overview.episodePaid, false],
    ["Episode Due", overview.episodeDue, true],
    ["Patient Lifetime Due", overview.previousDue, true],
  ];
  return (
    <div className="ep-figures">
      {figures.map(([label, value, warn, note]) => (
        <div key={label} className="ep-figure">
          <span className="ep-muted">{label}</span>
          <strong className={warn ? owing(value) : undefined}>{formatCurrencyBDT(value)}</strong>
          {note ? <small className="ep-muted">{note}</small> : null}
        </div>
      ))}
    </div>
  );
}

export function EpisodeHistory({ overview }: { overview: EpisodeBillingOverview }) {
  const rows = [
    ...overview.encounters.map((e) => ({
      key: `v-${e.id}`,
      cells: [e.visit_type, e.visit_number, e.doctor_name || "—", formatDhakaDateTime(e.admitted_at), e.status],
    })),
    ...overview.resources.map((r) => ({
      key: `r-${r.id}`,
      cells: [
        r.resource_type,
        `${r.resource_number}${r.ward_name ? ` · ${r.ward_name}` : ""}`,
        formatDhakaDateTime(r.assigned_at),
        formatDhakaDateTime(r.vacated_at),
        `${formatCurrencyBDT(r.daily_charge)}/day · ${r.status}`,
      ],
    })),
    ...overview.criticalCare.map((c) => ({
      key: `c-${c.id}`,
      cells: [
        `Critical Care ${c.unit_name || c.unit_type || "Unit"}`,
        c.bed_number,
        formatDhakaDateTime(c.admission_time),
        formatDhakaDateTime(c.discharge_time),
        `${formatCurrencyBDT(c.daily_charge)}/day · ${c.status}`,
      ],
    })),
  ];
  return (
    <section className="ep-section">
      <h3>Admission / Encounter History</h3>
      <p className="ep-muted">Complete hospitalization history · OPD consultations, Bed/Cabin stays, and Critical Care admissions.</p>
      {rows.length === 0 ? (
        <p className="ep-empty">No active clinical encounters recorded for this episode.</p>
      ) : (
        <table className="ep-table">
          <thead>
            <tr>
              <th>Type</th>
              <th>Visit # / Resource</th>
              <th>Doctor / Admission</th>
              <th>Started / Released</th>
              <th>Status / Rate</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => (
              <tr key={r.key}>
                {r.cells.map((c, i) => (
                  <td key={i}>{c}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

export interface UnbilledActions {
  onAdd: () => void;
  onEdit: (line: EpisodeBillingLine) => void;
  onDelete: (line: EpisodeBillingLine) => void;
  onExclude: (line: EpisodeBillingLine) => void;
  onWaive: (line: EpisodeBillingLine) => void;
}

export function UnbilledTable({ lines, included, actions, disabled }: { lines: EpisodeBillingLine[]; included: EpisodeBillingLine[]; actions: UnbilledActions; disabled: boolean }) {
  return (
    <section className="ep-section">
      <div className="ep-section-head">
        <div>
          <h3>Current Unbilled Services & Daily Charges</h3>
          <p className="ep-muted">These charges have accrued during the episode and will be settled into the final invoice.</p>
        </div>
        <Button size="sm" variant="secondary" icon="plus" onClick={actions.onAdd} disabled={disabled}>
          Add Extra Service
        </Button>
      </div>
      {lines.length === 0 ? (
        <p className="ep-empty">No unbilled services or charges pending. Everything has been settled or no billable items exist.</p>
      ) : included.length === 0 ? (
        <p className="ep-empty">All accrued charges have been excluded / waived from this bill. Restore items below or add an extra service.</p>
      ) : (
        <table className="ep-table">
          <thead>
            <tr>
              <th>Category</th>
              <th>Description</th>
              <th className="ep-num">Unit Rate</th>
              <th className="ep-num">Qty / Days</th>
              <th className="ep-num">Total</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {included.map((l) => (
              <tr key={l.reference_id}>
                <td>{categoryLabel(l.service_category)}</td>
                <td>
                  {l.item_name}
                  {l.started_at ? <div className="ep-muted">Accruing from {formatDhakaDateTime(l.started_at)}</div> : null}
                </td>
                <td className="ep-num">{formatCurrencyBDT(l.unit_price)}</td>
                <td className="ep-num">{l.quantity}</td>
                <td className="ep-num">{formatCurrencyBDT(l.total_price)}</td>
                <td className="ep-actions">
                  {l.is_custom_charge ? (
                    <>
                      <Button size="sm" variant="ghost" title="Edit this service" aria-label="Edit this service" onClick={() => actions.onEdit(l)} disabled={disabled}>
                        Edit
                      </Button>
                      <Button size="sm" variant="ghost" title="Delete service permanently" aria-label="Delete service permanently" onClick={() => actions.onDelete(l)} disabled={disabled}>
                        Delete
                      </Button>
                    </>
                  ) : (
                    <>
                      <Button size="sm" variant="ghost" title="Exclude from this bill (Temporary)" aria-label="Exclude from this bill (Temporary)" onClick={() => actions.onExclude(l)} disabled={disabled}>
                        Exclude
                      </Button>
                      <Button size="sm" variant="ghost" title="Permanently Waive Charge (Audited)" aria-label="Permanently Waive Charge (Audited)" onClick={() => actions.onWaive(l)} disabled={disabled}>
                        Waive
                      </Button>
                    </>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

export function ExcludedLines({ lines, onRestore, onRestoreAll }: { lines: EpisodeBillingLine[]; onRestore: (l: EpisodeBillingLine) => void; onRestoreAll: () => void }) {
  if (lines.length === 0) return null;
  return (
    <section className="ep-section ep-excluded">
      <div className="ep-section-head">
        <h3>Excluded / Waived Services ({lines.length})</h3>
        <Button size="sm" variant="secondary" onClick={onRestoreAll}>
          Restore All to Bill
        </Button>
      </div>
      <ul className="ep-list">
        {lines.map((l) => (
          <li key={l.reference_id}>
            <span>
              {l.item_name} <span className="ep-muted">[{l.service_category}] · {formatCurrencyBDT(l.total_price)}</span>
            </span>
            <Button size="sm" variant="ghost" onClick={() => onRestore(l)}>
              Restore to Bill
            </Button>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function WaiverLedger({ waivers, onRestore, disabled }: { waivers: EpisodeServiceWaiver[]; onRestore: (w: EpisodeServiceWaiver) => void; disabled: boolean }) {
  if (waivers.length === 0) return null;
  const total = waivers.reduce((sum, w) => sum + Math.round(w.waived_amount * 100), 0) / 100;
  return (
    <section className="ep-section ep-waivers">
      <div className="ep-section-head">
        <h3>Durable Waived Services Ledger (Audited) ({waivers.length})</h3>
        <strong>Total Waived: {formatCurrencyBDT(total)}</strong>
      </div>
      <ul className="ep-list">
        {waivers.map((w) => (
          <li key={w.id}>
            <div>
              <div>
                {w.item_name} <span className="ep-muted">{w.service_category}</span> <strong>{formatCurrencyBDT(w.waived_amount)}</strong>
              </div>
              <div className="ep-muted">Reason: {w.waiver_reason}</div>
              <div className="ep-muted">
                By: {w.waived_by_name || "Staff Member"} {formatDhakaDateTime(w.created_at)}
              </div>
            </div>
            <Button size="sm" variant="ghost" onClick={() => onRestore(w)} disabled={disabled}>
              Restore Charge to Bill
            </Button>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function InvoiceHistory({ invoices }: { invoices: EpisodeInvoice[] }) {
  return (
    <section className="ep-section">
      <h3>Invoice & Payment History</h3>
      {invoices.length === 0 ? (
        <p className="ep-empty">No prior invoices for this episode yet.</p>
      ) : (
        invoices.map((i) => (
          <article key={i.id} className="ep-invoice">
            <div className="ep-section-head">
              <div>
                <strong>{i.invoice_number}</strong>{" "}
                <span className="ep-muted">
                  {formatDhakaDateTime(i.created_at)} · {i.is_episode_settlement ? "Episode Settlement" : "Patient Invoice"}
                </span>
              </div>
              <strong>{formatCurrencyBDT(i.grand_total)}</strong>
            </div>
            <div className="ep-muted">
              Paid {formatCurrencyBDT(i.paid_amount)} · Due {formatCurrencyBDT(i.due_amount)} · {i.status}
            </div>
            <ul className="ep-list ep-compact">
              {i.items.map((it, n) => (
                <li key={n}>
                  <span>{it.item_name}</span>
                  <span>{formatCurrencyBDT(it.total_price)}</span>
                </li>
              ))}
              {i.payments.map((p) => (
                <li key={p.receipt_number} className="ep-payment">
                  <span>
                    {p.receipt_number} · {p.payment_method} · {p.payment_date}
                  </span>
                  <span>{formatCurrencyBDT(p.amount)}</span>
                </li>
              ))}
            </ul>
          </article>
        ))
      )}
    </section>
  );
}
