import { useEffect, useRef, useState, type FormEvent } from "react";
import { formatCurrencyBDT, formatDateBDT } from "../../core/format";
import { Button, Dialog, FormDialogFooter, SelectField, TextField } from "../../core/ui";
import { getReferralCommissions, settleReferralCommissions } from "./api";
import { newRequestId, payableCommissions, PAYOUT_METHODS, selectedTotal } from "./referral-rules";
import type { Commission, PayoutMethod, ReferralAgent } from "./types";

export function PayoutDialog({ agent, onClose, onDone, onError }: {
  agent: ReferralAgent;
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}) {
  const [rows, setRows] = useState<Commission[]>([]);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [loading, setLoading] = useState(true);
  const [method, setMethod] = useState<PayoutMethod>("BANK_TRANSFER");
  const [reference, setReference] = useState("");
  const [notes, setNotes] = useState("");
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState("");
  // One key per payout: a click retried after a lost answer is paid once.
  const requestId = useRef(newRequestId());

  useEffect(() => {
    let live = true;
    void (async () => {
      try {
        const result = await getReferralCommissions({ agentId: agent.id, settlementStatus: "PENDING", limit: 100 });
        if (!live) return;
        if (result.success) {
          const payable = payableCommissions(result.data);
          setRows(payable);
          setSelected(new Set(payable.map((c) => c.id)));
        } else setMessage(result.error || "Failed to load commission ledger");
      } finally {
        if (live) setLoading(false);
      }
    })();
    return () => {
      live = false;
    };
  }, [agent.id]);

  const toggle = (id: string) =>
    setSelected((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const total = selectedTotal(rows, selected);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (selected.size === 0) {
      setMessage("Please select at least one commission row to settle.");
      return;
    }
    setSaving(true);
    try {
      const result = await settleReferralCommissions({
        agentId: agent.id,
        commissionIds: rows.filter((c) => selected.has(c.id)).map((c) => c.id),
        paymentMethod: method,
        transactionReference: reference.trim(),
        notes: notes.trim(),
        requestId: requestId.current,
      });
      if (result.success)
        onDone(`Settlement ${result.data.settlementNumber} executed successfully. Total ${formatCurrencyBDT(result.data.netPaidAmount)} disbursed.`);
      else onError(result.error || "Failed to disburse settlement.");
    } catch {
      onError("Failed to disburse settlement.");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title="Process Treasury Payout"
      onClose={onClose}
      size="lg"
      footer={
        <FormDialogFooter
          formId="ref-payout"
          saving={saving}
          submitLabel="Authorize Payout & Post to GL"
          savingLabel="Processing Payout..."
          onCancel={onClose}
          submitDisabled={selected.size === 0}
        />
      }
    >
      <form id="ref-payout" className="ref-form" onSubmit={submit}>
        <p className="ref-muted">
          Select outstanding commission entries to disburse. Automatically creates balanced General Ledger journal entries.
        </p>
        <p>
          <strong>{agent.full_name}</strong> ({agent.agent_code})
        </p>
        <div className="ref-between">
          <h3>Outstanding Pending Invoices ({rows.length})</h3>
          <span>
            <Button size="sm" variant="ghost" onClick={() => setSelected(new Set(rows.map((c) => c.id)))}>
              Select All
            </Button>
            <Button size="sm" variant="ghost" onClick={() => setSelected(new Set())}>
              Deselect All
            </Button>
          </span>
        </div>
        {loading ? (
          <p className="ref-muted">Loading pending invoices...</p>
        ) : rows.length === 0 ? (
          <p className="ref-muted">No pending commissions available for settlement.</p>
        ) : (
          <table className="ref-table">
            <thead>
              <tr>
                <th />
                <th>Invoice #</th>
                <th>Date</th>
                <th>Net Bill</th>
                <th>Rate</th>
                <th>Commission</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((c) => (
                <tr key={c.id} onClick={() => toggle(c.id)} className="ref-clickable">
                  <td>
                    <input type="checkbox" aria-label={`Select ${c.invoice_number}`} checked={selected.has(c.id)} readOnly />
                  </td>
                  <td>{c.invoice?.invoice_number ?? c.invoice_number}</td>
                  <td>{formatDateBDT(c.created_at)}</td>
                  <td>{formatCurrencyBDT(c.commission_base_amount)}</td>
                  <td>{c.commission_rate_percent}%</td>
                  <td>{formatCurrencyBDT(c.amount_pending)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <div className="ref-total">
          Total Selected to Disburse: <strong>{formatCurrencyBDT(total)}</strong> <span>{selected.size} invoice(s) selected</span>
        </div>
        {message ? <p className="ref-error">{message}</p> : null}
        <SelectField
          label="Disbursement Method"
          required
          value={method}
          options={PAYOUT_METHODS}
          onChange={(e) => setMethod(e.target.value as PayoutMethod)}
        />
        <TextField
          label="Transaction / Cheque Reference"
          value={reference}
          placeholder="e.g. TR-20261007-9912 or Cheque #1029"
          onChange={(e) => setReference(e.target.value)}
        />
        <TextField
          label="Disbursement Notes"
          value={notes}
          placeholder="e.g. Monthly referral incentive payment approved by MS"
          onChange={(e) => setNotes(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
