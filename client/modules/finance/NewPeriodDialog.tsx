import { useState, type FormEvent } from "react";
import { Alert, Dialog, FormDialogFooter, TextField } from "../../core/ui";
import { createFiscalPeriod } from "./api";

const EMPTY = { name: "", start: "", end: "" };

export function NewPeriodDialog({ isOpen, onClose, onDone }: { isOpen: boolean; onClose: () => void; onDone: (message: string) => void }) {
  const [form, setForm] = useState(EMPTY);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const name = form.name.trim();
    if (!name || !form.start || !form.end) {
      setError("Period Name, Start Date, and End Date are required.");
      return;
    }
    setSaving(true);
    setError("");
    try {
      const result = await createFiscalPeriod({ period_name: name, start_date: form.start, end_date: form.end });
      if (result.success) {
        setForm(EMPTY);
        onDone(`Fiscal period "${name}" created successfully.`);
      } else {
        setError(result.error || "Failed to create fiscal period");
      }
    } catch {
      setError("Error creating fiscal period");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Add New Fiscal Period"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId="acc-new-period" saving={saving} submitLabel="Create Period" savingLabel="Saving..." onCancel={onClose} />}
    >
      <form id="acc-new-period" className="acc-form" onSubmit={submit} noValidate>
        {error ? <Alert>{error}</Alert> : null}
        <TextField
          label="Period Name"
          required
          placeholder="e.g. Q1 FY 2026-2027 (Jul - Sep)"
          value={form.name}
          onChange={(e) => setForm({ ...form, name: e.target.value })}
        />
        <div className="acc-form-row">
          <TextField label="Start Date" type="date" required value={form.start} onChange={(e) => setForm({ ...form, start: e.target.value })} />
          <TextField label="End Date" type="date" required value={form.end} onChange={(e) => setForm({ ...form, end: e.target.value })} />
        </div>
      </form>
    </Dialog>
  );
}
