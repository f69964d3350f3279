import { useEffect, useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { dhakaClock } from "../../core/shell/dhaka-clock";
import { Alert, Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import { usePatientSearch } from "../patients/use-patient-search";
import { admitPatientToBed } from "./api";
import { admissionRate, unitArg, unitPlace } from "./board-rules";
import type { BoardDialogProps } from "./dialog-props";
import { ADMISSION_TYPES, admissionPayload, DEFAULT_CONSULTANT, type AdmissionDraft } from "./forms";
import type { Unit } from "./types";

const FORM_ID = "bd-admit";

export function AdmitDialog({ unit, onClose, onDone, showToast }: { unit: Unit } & BoardDialogProps) {
  const [query, setQuery] = useState("");
  const { hits: patients } = usePatientSearch(query, { pageSize: 30, delayMs: 250 });
  // Waiting from a keystroke until the registry's answer replaces the list.
  const [searching, setSearching] = useState(false);
  useEffect(() => setSearching(query.trim().length >= 2), [query]);
  useEffect(() => setSearching(false), [patients]);
  const [draft, setDraft] = useState<AdmissionDraft>({
    patientId: "",
    admissionType: "IPD Admission",
    doctorName: DEFAULT_CONSULTANT,
    reason: "Acute observation and treatment",
    charge: String(admissionRate(unit)),
  });
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  // One id for every try of this admission: a retry after a lost answer finds the first one.
  const requestId = useRef(newRequestId());
  const openedAt = useRef(dhakaClock(new Date()));
  const set = (field: keyof AdmissionDraft) => (e: { target: { value: string } }) => setDraft((d) => ({ ...d, [field]: e.target.value }));

  useEffect(() => {
    if (!draft.patientId && patients[0]) setDraft((d) => ({ ...d, patientId: patients[0]!.id }));
  }, [patients, draft.patientId]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const payload = admissionPayload(draft, requestId.current);
    if ("error" in payload) {
      setError(payload.error);
      return;
    }
    setError("");
    setSaving(true);
    try {
      const r = await admitPatientToBed(unitArg(unit), payload);
      if (!r.success) {
        setError(r.error || "বেড বরাদ্দ ব্যর্থ হয়েছে");
        return;
      }
      showToast("রোগীর জন্য সফলভাবে বেড বরাদ্দ ও ভর্তি সম্পন্ন হয়েছে।");
      onDone();
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : "Failed to assign bed");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      size="lg"
      title="রোগী ভর্তি ও বেড বরাদ্দ (Assign Bed / Admit Patient)"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId={FORM_ID}
          saving={saving}
          submitLabel="ভর্তি ও বরাদ্দ নিশ্চিত করুন (Confirm Admission)"
          savingLabel="সংরক্ষণ হচ্ছে..."
          cancelLabel="বাতিল (Cancel)"
          onCancel={onClose}
        />
      }
    >
      <p className="bd-muted">{unitPlace(unit)}</p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="bd-form" onSubmit={submit} noValidate>
        <div className="bd-span">
          <TextField
            label="রোগী নির্বাচন করুন (Search VH-ID / Patient Name) *"
            placeholder="রোগীর নাম বা VH-ID বা মোবাইল নম্বর দিয়ে খুঁজুন..."
            value={query}
            onChange={(e) => setQuery(e.target.value)}
          />
          <div className="bd-picker" role="listbox" aria-label="রোগী">
            {searching ? (
              <p className="bd-muted">লোড হচ্ছে...</p>
            ) : patients.length === 0 ? (
              query.trim().length >= 2 ? <p className="bd-muted">কোনো রোগী পাওয়া যায়নি।</p> : null
            ) : (
              patients.map((p) => (
                <button
                  key={p.id}
                  type="button"
                  role="option"
                  aria-selected={p.id === draft.patientId}
                  className={p.id === draft.patientId ? "bd-pick bd-pick-on" : "bd-pick"}
                  onClick={() => setDraft((d) => ({ ...d, patientId: p.id }))}
                >
                  <strong>{p.full_name}</strong>
                  <span className="bd-muted">{`${p.patient_code} • ${p.gender ?? ""} • ${p.phone ?? ""}`}</span>
                </button>
              ))
            )}
          </div>
        </div>
        <SelectField label="ভর্তির ধরন (Admission Type)" value={draft.admissionType} onChange={set("admissionType")} options={ADMISSION_TYPES} />
        <TextField label="নির্ধারিত স্থান (Allocated Bed / Ward)" value={unitPlace(unit)} readOnly />
        <TextField label="দায়িত্বপ্রাপ্ত কনসালট্যান্ট (Consultant Doctor) *" value={draft.doctorName} onChange={set("doctorName")} />
        <TextField label="ভর্তির সময় (Admission Date/Time)" value={`${openedAt.current.date}, ${openedAt.current.time}`} readOnly />
        <div className="bd-span">
          <TextAreaField label="ভর্তির কারণ / প্রাথমিক পর্যবেক্ষণ (Admission Reason) *" rows={2} value={draft.reason} onChange={set("reason")} />
        </div>
        <TextField label="দৈনিক ভাড়া (Daily Bed Charge - ৳) *" type="number" min="0" step="0.01" value={draft.charge} onChange={set("charge")} />
        <p className="bd-span bd-note">
          ✓ নিশ্চিত করলে এক ক্লিকে রোগীর IPD এডমিশন, বেড এসাইনমেন্ট, বেড OCCUPIED স্ট্যাটাস এবং অডিট লগ স্বয়ংক্রিয় অ্যাটমিক ট্রানজেকশনে সম্পন্ন হবে।
        </p>
      </form>
    </Dialog>
  );
}
