import { useState, type FormEvent } from "react";
import { Dialog, FormDialogFooter, TextAreaField, TextField } from "../../core/ui";
import { registerEmergency } from "./api";
import type { Triage } from "./types";

const FORM_ID = "er-register";
const TRIAGE: { value: Triage; label: string }[] = [
  { value: "RED", label: "RED (Immediate / Resus)" },
  { value: "YELLOW", label: "YELLOW (Urgent)" },
  { value: "GREEN", label: "GREEN (Non-urgent)" },
];
const FAILED = "Emergency registration failed. Please verify database sequence.";

// The priority chosen stays for the next arrival; name and complaint start empty each time.
export function RegistrationDialog({ triage, onTriage, onClose, onDone, onFailed }: {
  triage: Triage;
  onTriage: (t: Triage) => void;
  onClose: () => void;
  onDone: () => void;
  onFailed: (message: string) => void;
}) {
  const [name, setName] = useState("");
  const [complaint, setComplaint] = useState("");
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setSaving(true);
    try {
      const r = await registerEmergency({
        triagePriority: triage,
        chiefComplaint: complaint.trim() || "Emergency Casualty Triage",
        ...(name.trim() ? { unknownPatientName: name.trim() } : {}),
      });
      if (!r.success) return onFailed(r.error || FAILED);
      onDone();
    } catch (thrown) {
      onFailed(thrown instanceof Error && thrown.message ? thrown.message : FAILED);
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title="Rapid Emergency Casualty Registration"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId={FORM_ID} saving={saving} submitLabel="Admit to Emergency Triage" savingLabel="Admitting to Casualty..." onCancel={onClose} />}
    >
      <p className="er-muted">Instantly assign trauma triage zone &amp; generate emergency encounter.</p>
      <form id={FORM_ID} className="er-form" onSubmit={submit}>
        <TextField
          label="Patient Name / Identity (or leave blank if unknown)"
          placeholder="e.g. Unknown Male (Trauma) or Patient Name"
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
        <fieldset className="er-triage">
          <legend>Triage Priority Level *</legend>
          {TRIAGE.map((t) => (
            <button
              key={t.value}
              type="button"
              aria-pressed={triage === t.value}
              className={`er-triage-btn er-${t.value.toLowerCase()}${triage === t.value ? " er-on" : ""}`}
              onClick={() => onTriage(t.value)}
            >
              {t.label}
            </button>
          ))}
        </fieldset>
        <TextAreaField
          label="Chief Trauma / Emergency Complaint *"
          required
          rows={2}
          placeholder="e.g. Severe chest pain, unconscious, bleeding laceration..."
          value={complaint}
          onChange={(e) => setComplaint(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
