import { useState, type FormEvent } from "react";
import { Alert, Dialog, FormDialogFooter, TextAreaField } from "../../core/ui";
import { voidInvoice } from "./invoice-api";
import type { Invoice } from "./invoice-types";

export function VoidInvoiceDialog({ invoice, onClose, onVoided }: {
  invoice: Invoice;
  onClose: () => void;
  onVoided: (message: string) => void;
}) {
  const [reason, setReason] = useState("");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  const tooShort = reason.trim().length < 5;

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (tooShort) return setError("Mandatory justification must be at least 5 characters.");
    setSaving(true);
    setError("");
    try {
      const result = await voidInvoice(invoice.id, reason.trim());
      if (result.success) onVoided(`Invoice ${invoice.invoice_number} voided and recorded in audit vault.`);
      else setError(result.error || "Failed to void invoice");
    } catch {
      setError("Error voiding invoice");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title="Void Invoice (Audit Vault)"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId="void-invoice-form"
          saving={saving}
          submitLabel="Confirm Void & Record Audit"
          savingLabel="Confirm Void & Record Audit"
          onCancel={onClose}
          submitDisabled={tooShort}
        />
      }
    >
      <form id="void-invoice-form" onSubmit={submit} className="inv-form">
        <Alert tone="warning" title="Warning: Irreversible Financial Action">
          Voiding invoice {invoice.invoice_number} will cancel all remaining due balance and record a forensic audit trail
          with your supervisor ID and timestamp.
        </Alert>
        <TextAreaField
          label="Mandatory Clinical / Administrative Justification"
          required
          value={reason}
          onChange={(e) => setReason(e.target.value)}
          placeholder="Enter detailed reason for voiding (e.g. Duplicate entry by counter staff, patient transferred to tertiary facility)..."
          rows={3}
        />
        {error ? <Alert tone="danger">{error}</Alert> : null}
      </form>
    </Dialog>
  );
}
