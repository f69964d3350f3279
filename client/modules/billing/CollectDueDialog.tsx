import { useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { formatCurrencyBDT } from "../../core/format";
import { formatPaisa } from "../../core/money";
import { Alert, Dialog, FormDialogFooter, SelectField, TextField } from "../../core/ui";
import { collectAmount } from "./cashier-rules";
import type { Invoice } from "./invoice-types";
import { collectPayment } from "./payment-api";
import { channelOptions, DEFAULT_CHANNEL } from "./payment-channels";

export function CollectDueDialog({ invoice, onClose, onCollected }: {
  invoice: Invoice;
  onClose: () => void;
  onCollected: () => void;
}) {
  const [amount, setAmount] = useState(() => formatPaisa(Math.round(invoice.due_amount * 100)));
  const [method, setMethod] = useState(DEFAULT_CHANNEL);
  const [note, setNote] = useState("");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  // One key per collection: a double click or a retried request returns the first payment.
  const requestId = useRef(newRequestId());

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const checked = collectAmount(amount, invoice.due_amount);
    if ("error" in checked) return setError(checked.error);
    setSaving(true);
    setError("");
    try {
      const trimmed = note.trim();
      const result = await collectPayment({
        invoiceId: invoice.id,
        amount: checked.paisa / 100,
        paymentMethod: method,
        ...(trimmed ? { notes: trimmed } : {}),
        requestId: requestId.current,
      });
      if (result.success) onCollected();
      else setError(result.error || "Failed to collect payment");
    } catch {
      setError("Error processing payment");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title="Collect Due Payment"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter formId="collect-due-form" saving={saving} submitLabel="Confirm Settlement" savingLabel="Processing..." onCancel={onClose} />
      }
    >
      <form id="collect-due-form" onSubmit={submit} className="inv-form" noValidate>
        <p className="inv-muted">
          Invoice: <strong>{invoice.invoice_number}</strong> • Total Due: <strong>{formatCurrencyBDT(invoice.due_amount)}</strong>
        </p>
        <TextField
          label="Collect Amount (BDT)"
          required
          type="number"
          inputMode="decimal"
          min={0.01}
          step={0.01}
          max={invoice.due_amount}
          value={amount}
          onChange={(e) => setAmount(e.target.value)}
        />
        <SelectField label="Payment Method" options={channelOptions("collect")} value={method} onChange={(e) => setMethod(e.target.value)} />
        <TextField label="Notes / Transaction ID" placeholder="e.g. TrxID / Counter note" maxLength={500} value={note} onChange={(e) => setNote(e.target.value)} />
        {error ? <Alert tone="danger">{error}</Alert> : null}
      </form>
    </Dialog>
  );
}
