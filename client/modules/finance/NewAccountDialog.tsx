import { useState, type FormEvent } from "react";
import { Alert, Dialog, FormDialogFooter, SelectField, TextField } from "../../core/ui";
import { createAccount } from "./api";
import { ACCOUNT_TYPES, type AccountType } from "./types";

const EMPTY = { code: "", name: "", type: "EXPENSE" as AccountType };

export function NewAccountDialog({ isOpen, onClose, onDone }: { isOpen: boolean; onClose: () => void; onDone: (message: string) => void }) {
  const [form, setForm] = useState(EMPTY);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const code = form.code.trim();
    const name = form.name.trim();
    if (!code || !name) {
      setError("Code and name are required");
      return;
    }
    setSaving(true);
    setError("");
    try {
      const result = await createAccount({ account_code: code, account_name: name, account_type: form.type });
      if (result.success) {
        setForm(EMPTY);
        onDone(`Account ${code} created.`);
      } else {
        setError(result.error);
      }
    } catch {
      setError("Error creating account");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Create Chart of Accounts Code"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId="acc-new-account" saving={saving} submitLabel="Save Account" savingLabel="Creating..." onCancel={onClose} />}
    >
      <form id="acc-new-account" className="acc-form" onSubmit={submit} noValidate>
        {error ? <Alert>{error}</Alert> : null}
        <TextField label="Account Code" required placeholder="e.g. 1010, 2020, 5010" value={form.code} onChange={(e) => setForm({ ...form, code: e.target.value })} />
        <TextField
          label="Account Name"
          required
          placeholder="e.g. Cash in Vault, Medical Equipment Depreciation"
          value={form.name}
          onChange={(e) => setForm({ ...form, name: e.target.value })}
        />
        <SelectField
          label="Account Type"
          options={ACCOUNT_TYPES.map((t) => ({ value: t, label: t }))}
          value={form.type}
          onChange={(e) => setForm({ ...form, type: e.target.value as AccountType })}
        />
      </form>
    </Dialog>
  );
}
