import { useState, type FormEvent } from "react";
import { Alert, Dialog, FormDialogFooter, TextAreaField, TextField } from "../../core/ui";
import { recordObservation } from "./api";
import type { CareAdmission, Vitals } from "./types";

const FORM_ID = "cc-vitals";
const FIELDS: { key: keyof Vitals; label: string }[] = [
  { key: "systolic_bp", label: "Systolic BP (mmHg)" },
  { key: "diastolic_bp", label: "Diastolic BP (mmHg)" },
  { key: "heart_rate", label: "হার্ট রেট / Pulse (bpm)" },
  { key: "spo2", label: "SpO2 (%) — অক্সিজেন মাত্রা" },
  { key: "fio2", label: "FiO2 (%) ভেন্টিলেটর O2" },
  { key: "gcs_score", label: "GCS Score (৩ - ১৫ স্কেল)" },
];
const DEFAULTS: Record<keyof Vitals, string> = { systolic_bp: "120", diastolic_bp: "80", heart_rate: "82", spo2: "97", fio2: "40", gcs_score: "12" };

export function ObservationDialog({ admission, onClose, onDone }: {
  admission: CareAdmission;
  onClose: () => void;
  onDone: (message: string, alert: boolean) => void;
}) {
  const [values, setValues] = useState(DEFAULTS);
  const [notes, setNotes] = useState("");
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const vitals = Object.fromEntries(FIELDS.map((f) => [f.key, Number(values[f.key])])) as unknown as Vitals;
    setSaving(true);
    setError("");
    try {
      const r = await recordObservation(admission.id, vitals, notes.trim());
      if (!r.success) return setError(r.error || "ভাইটালস রেকর্ড করতে ব্যর্থ হয়েছে।");
      onDone("ভাইটালস সফলভাবে রেকর্ড করা হয়েছে।", r.data.alertTriggered);
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : "ভাইটালস রেকর্ড করতে ব্যর্থ হয়েছে।");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title="আইসিইউ ভাইটালস রেকর্ড (Record ICU Vitals)"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter formId={FORM_ID} saving={saving} submitLabel="ভাইটালস সংরক্ষণ করুন" savingLabel="রেকর্ড হচ্ছে..." cancelLabel="বাতিল (Cancel)" onCancel={onClose} />
      }
    >
      <p className="cc-muted">{`বেড: ${admission.bed_number} • রোগী: ${admission.patient.full_name ?? "Anonymous Patient"}`}</p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="cc-form" onSubmit={submit} noValidate>
        {FIELDS.map((f) => (
          <TextField
            key={f.key}
            label={f.label}
            type="number"
            value={values[f.key]}
            onChange={(e) => setValues((v) => ({ ...v, [f.key]: e.target.value }))}
          />
        ))}
        <div className="cc-span">
          <TextAreaField label="ক্লিনিক্যাল পর্যবেক্ষণ নোট (Clinical Observation Notes)" rows={2} value={notes} onChange={(e) => setNotes(e.target.value)} />
        </div>
      </form>
    </Dialog>
  );
}
