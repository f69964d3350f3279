import { useEffect, useState, type FormEvent } from "react";
import { Alert, Dialog, FormDialogFooter, TextAreaField } from "../../core/ui";
import { reverseJournalEntry } from "./api";
import type { JournalEntry } from "./types";

export function ReverseEntryDialog({ entry, onClose, onDone }: {
  entry: JournalEntry | null;
  onClose: () => void;
  onDone: (message: string) => void;
}) {
  const [reason, setReason] = useState("");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");

  useEffect(() => {
    setReason("");
    setError("");
  }, [entry]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving || !entry) return;
    if (!reason.trim()) {
      setError("Mandatory reversal justification required.");
      return;
    }
    setSaving(true);
    setError("");
    try {
      const result = await reverseJournalEntry(entry.id, reason.trim());
      if (result.success) onDone(`Journal entry ${entry.entry_number} successfully reversed.`);
      else setError(result.error || "Failed to reverse journal entry");
    } catch {
      setError("Error reversing entry");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={entry !== null}
      title={`Reverse Journal Entry ${entry?.entry_number ?? ""}`}
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId="acc-reverse"
          saving={saving}
          submitDisabled={!reason.trim()}
          submitLabel="Confirm Reversal"
          savingLabel="Reversing..."
          onCancel={onClose}
        />
      }
    >
      <form id="acc-reverse" className="acc-form" onSubmit={submit} noValidate>
        <p>Enter mandatory reason for reversing this entry. A compensating reversal entry will be posted into the general ledger.</p>
        {error ? <Alert>{error}</Alert> : null}
        <TextAreaField
          label="Reversal Reason / Audit Justification"
          required
          placeholder="e.g. Correcting mistaken duplicate entry from invoice batch..."
          value={reason}
          onChange={(e) => setReason(e.target.value)}
          rows={3}
        />
      </form>
    </Dialog>
  );
}
