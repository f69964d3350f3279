import { useEffect, useRef, useState, type FormEvent } from "react";
import { getDhakaDateString } from "../../core/dhaka";
import { newRequestId } from "../../core/backend/request-id";
import { Alert, Button, Dialog, FormDialogFooter, TextField } from "../../core/ui";
import { formatPaisa } from "../../core/money";
import { getNextVoucherNumber, postJournalEntry } from "./api";
import {
  buildVoucherRequest,
  emptyVoucherForm,
  emptyVoucherLine,
  setLineAmount,
  voucherTotals,
  type VoucherForm,
  type VoucherLineDraft,
} from "./ledger-rules";
import type { Account } from "./types";

const SIDES = [
  ["debit", "Debit"],
  ["credit", "Credit"],
] as const;

export function PostVoucherDialog({ isOpen, accounts, onClose, onDone }: {
  isOpen: boolean;
  accounts: Account[];
  onClose: () => void;
  onDone: (message: string) => void;
}) {
  const [form, setForm] = useState<VoucherForm>(() => emptyVoucherForm("", getDhakaDateString()));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  // One key per voucher being written: a retried post returns the stored entry, never a copy.
  const requestId = useRef(newRequestId());
  const proposed = useRef("");

  // The series' next number, unless the user typed a number of their own.
  useEffect(() => {
    if (!isOpen) return;
    let current = true;
    void getNextVoucherNumber().then((r) => {
      if (!current || !r.success) return;
      setForm((f) => (f.entryNumber === "" || f.entryNumber === proposed.current ? { ...f, entryNumber: r.data.entry_number } : f));
      proposed.current = r.data.entry_number;
    });
    return () => {
      current = false;
    };
  }, [isOpen]);

  const totals = voucherTotals(form.lines);
  const updateLine = (key: number, change: (l: VoucherLineDraft) => VoucherLineDraft) =>
    setForm((f) => ({ ...f, lines: f.lines.map((l) => (l.key === key ? change(l) : l)) }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    if (!form.entryNumber.trim() || !form.description.trim()) {
      setError("Voucher # and Description are required.");
      return;
    }
    if (form.lines.some((l) => !l.accountId)) {
      setError("Select an account on every line.");
      return;
    }
    if (!totals.balanced) {
      setError("Debits must equal credits and be greater than 0");
      return;
    }
    setSaving(true);
    setError("");
    try {
      const result = await postJournalEntry(buildVoucherRequest(form, requestId.current));
      if (result.success) {
        requestId.current = newRequestId();
        setForm(emptyVoucherForm("", getDhakaDateString()));
        onDone(`Journal Entry ${result.data.entry_number} posted successfully.`);
      } else {
        setError(result.error || "Failed to post entry");
      }
    } catch {
      setError("Error posting journal entry");
    } finally {
      setSaving(false);
    }
  };

  const options = accounts.filter((a) => a.is_active);

  return (
    <Dialog
      isOpen={isOpen}
      title="Post Double-Entry Journal Voucher"
      onClose={onClose}
      size="lg"
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId="acc-voucher"
          saving={saving}
          submitDisabled={!totals.balanced}
          submitLabel="Confirm & Post Ledger"
          savingLabel="Posting..."
          onCancel={onClose}
        />
      }
    >
      <form id="acc-voucher" className="acc-form" onSubmit={submit} noValidate>
        {error ? <Alert>{error}</Alert> : null}
        <div className="acc-form-row">
          <TextField label="Voucher #" required value={form.entryNumber} onChange={(e) => setForm({ ...form, entryNumber: e.target.value })} />
          <TextField label="Entry Date" type="date" value={form.entryDate} onChange={(e) => setForm({ ...form, entryDate: e.target.value })} />
        </div>
        <TextField
          label="Description"
          required
          placeholder="e.g. Pharmacy inventory bulk supplier settlement"
          value={form.description}
          onChange={(e) => setForm({ ...form, description: e.target.value })}
        />
        <div className="acc-lines-head">
          <span className="vh-label">Journal Lines (Debit & Credit)</span>
          <Button size="sm" variant="secondary" onClick={() => setForm((f) => ({ ...f, lines: [...f.lines, emptyVoucherLine()] }))}>
            + Add Line
          </Button>
        </div>
        <div className="acc-voucher-lines">
          {form.lines.map((line, i) => (
            <div key={line.key} className="acc-voucher-line">
              <select
                className="vh-input vh-select"
                aria-label={`Account of line ${i + 1}`}
                required
                value={line.accountId}
                onChange={(e) => updateLine(line.key, (l) => ({ ...l, accountId: e.target.value }))}
              >
                <option value="">Select Account...</option>
                {options.map((a) => (
                  <option key={a.id} value={a.id}>
                    {a.account_code} - {a.account_name}
                  </option>
                ))}
              </select>
              {SIDES.map(([side, label]) => (
                <input
                  key={side}
                  className="vh-input"
                  type="number"
                  min="0"
                  step="0.01"
                  placeholder={label}
                  aria-label={`${label} of line ${i + 1}`}
                  value={line[side]}
                  onChange={(e) => updateLine(line.key, (l) => setLineAmount(l, side, e.target.value))}
                />
              ))}
              {form.lines.length > 2 ? (
                <button
                  type="button"
                  className="vh-icon-btn"
                  aria-label={`Remove line ${i + 1}`}
                  onClick={() => setForm((f) => ({ ...f, lines: f.lines.filter((l) => l.key !== line.key) }))}
                >
                  ✕
                </button>
              ) : (
                <span />
              )}
            </div>
          ))}
        </div>
        <div className={totals.balanced ? "acc-balance acc-balance-ok" : "acc-balance acc-balance-bad"} role="status">
          <span>Total Debit: {formatPaisa(totals.debitPaisa)}</span>
          <span>Total Credit: {formatPaisa(totals.creditPaisa)}</span>
          <strong>{totals.balanced ? "✓ BALANCED" : "✗ UNBALANCED"}</strong>
        </div>
      </form>
    </Dialog>
  );
}
