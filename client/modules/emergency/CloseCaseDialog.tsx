import { useState, type FormEvent } from "react";
import { Alert, Dialog, FormDialogFooter, SelectField, TextAreaField } from "../../core/ui";
import { closeEmergencyVisit } from "./api";
import type { CaseCard } from "./case-rules";
import type { Disposition } from "./types";

const FORM_ID = "er-close";
const OUTCOMES: { value: Disposition; label: string }[] = [
  { value: "DISCHARGED_HOME", label: "Discharged home (বাড়িতে ছাড়পত্র)" },
  { value: "REFERRED_OUT", label: "Referred to another hospital (অন্য হাসপাতালে রেফার)" },
  { value: "LEFT_AGAINST_ADVICE", label: "Left against medical advice (LAMA)" },
  { value: "DIED", label: "Died in casualty (মৃত্যু)" },
];

// How a case ends at the desk; admissions to the ward, critical care or theatre end it themselves.
export function CloseCaseDialog({ card, onClose, onDone }: { card: CaseCard; onClose: () => void; onDone: () => void }) {
  const [disposition, setDisposition] = useState<Disposition>("DISCHARGED_HOME");
  const [notes, setNotes] = useState("");
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setSaving(true);
    try {
      const r = await closeEmergencyVisit(card.id, disposition, notes.trim());
      if (!r.success) return setError(r.error || "Failed to close the emergency case");
      onDone();
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : "Failed to close the emergency case");
    } finally {
      setSaving(false);
    }
  };
  return (
    <Dialog
      isOpen
      title={`Close Emergency Case ${card.code}`}
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId={FORM_ID} saving={saving} submitLabel="Close Case" savingLabel="Closing..." onCancel={onClose} />}
    >
      <p className="er-muted">{card.name}</p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="er-form" onSubmit={submit}>
        <SelectField label="Outcome (ফলাফল) *" value={disposition} options={OUTCOMES} onChange={(e) => setDisposition(e.target.value as Disposition)} />
        <TextAreaField label="Notes" rows={2} value={notes} onChange={(e) => setNotes(e.target.value)} />
      </form>
    </Dialog>
  );
}
