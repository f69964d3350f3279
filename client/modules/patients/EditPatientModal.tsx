import { useEffect, useRef, useState } from "react";
import { Alert, Button, Dialog, SelectField, TextField } from "../../core/ui";
import { updatePatient } from "./api";
import { buildUpdateArgs, EDIT_RELATIONSHIPS, editFormFrom, validateEdit, type EditForm } from "./edit-rules";
import { BLOOD_GROUPS, MARITAL_STATUSES } from "./intake-rules";
import type { PatientRow } from "./types";
import "./patients.css";

export interface EditPatientModalProps {
  isOpen: boolean;
  onClose: () => void;
  patient: PatientRow | null;
  onSuccess: (patient: PatientRow) => void;
}

const GENDERS = [
  { value: "MALE", label: "পুরুষ (Male)" },
  { value: "FEMALE", label: "মহিলা (Female)" },
  { value: "OTHER", label: "অন্যান্য (Other)" },
];

export function EditPatientModal({ isOpen, onClose, patient, onSuccess }: EditPatientModalProps) {
  const [form, setForm] = useState<EditForm | null>(null);
  const [error, setError] = useState<{ message: string; field?: keyof EditForm } | null>(null);
  const [saved, setSaved] = useState("");
  const [saving, setSaving] = useState(false);
  const closeTimer = useRef<number | undefined>(undefined);

  useEffect(() => {
    if (isOpen && patient) {
      setForm(editFormFrom(patient));
      setError(null);
      setSaved("");
    }
    return () => window.clearTimeout(closeTimer.current);
  }, [isOpen, patient]);

  useEffect(() => {
    if (!error?.field) return;
    const el = document.getElementById(`edit-${error.field}`);
    el?.scrollIntoView?.({ block: "center" });
    el?.focus();
  }, [error]);

  if (!isOpen || !patient || !form) return null;

  const set = (field: keyof EditForm) => (e: { target: { value: string } }) => {
    setForm({ ...form, [field]: e.target.value });
    setError(null);
  };
  const mark = (field: keyof EditForm) => (error?.field === field ? "pt-focus" : undefined);
  const relationships = EDIT_RELATIONSHIPS.includes(form.emergencyRelation)
    ? EDIT_RELATIONSHIPS
    : [form.emergencyRelation, ...EDIT_RELATIONSHIPS];

  const save = async () => {
    const problem = validateEdit(form);
    if (problem) {
      setError(problem);
      return;
    }
    setSaving(true);
    try {
      const r = await updatePatient(buildUpdateArgs(patient.id, form));
      if (!r.success) {
        setError({ message: r.error || "রোগীর তথ্য হালনাগাদ করা সম্ভব হয়নি। (Failed to update patient record)" });
        return;
      }
      setSaved("রোগীর তথ্য সফলভাবে সংশোধন ও সংরক্ষণ করা হয়েছে। (Patient record updated successfully!)");
      onSuccess(r.data.patient);
      closeTimer.current = window.setTimeout(onClose, 700);
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      onClose={onClose}
      dismissible={!saving}
      size="lg"
      title="রোগীর তথ্য সংশোধন (Edit Patient Record)"
      footer={
        <div className="pt-actions">
          <Button variant="secondary" onClick={onClose} disabled={saving}>
            বাতিল (Cancel)
          </Button>
          <Button onClick={save} loading={saving}>
            {saving ? "সংরক্ষণ হচ্ছে... (Saving...)" : "তথ্য সংরক্ষণ করুন (Save Changes)"}
          </Button>
        </div>
      }
    >
      <p className="pt-locked">
        অপরিবর্তনযোগ্য আইডি (Immutable Identifier): {patient.patient_code}
        {patient.registration_serial ? ` (Serial: ${patient.registration_serial})` : ""}
      </p>
      <h3 className="pt-section">১. রোগীর সাধারণ তথ্য (Basic Demographics)</h3>
      <div className="pt-grid">
        <TextField id="edit-fullName" label="পূর্ণ নাম / Full name" required value={form.fullName} onChange={set("fullName")} className={mark("fullName")} />
        <TextField id="edit-phone" label="মোবাইল / Phone" required value={form.phone} onChange={set("phone")} className={mark("phone")} />
        <TextField id="edit-alternatePhone" label="বিকল্প ফোন / Alternate phone" value={form.alternatePhone} onChange={set("alternatePhone")} />
        <SelectField id="edit-gender" label="লিঙ্গ / Gender" options={GENDERS} value={form.gender} onChange={set("gender")} />
        <TextField id="edit-dob" label="জন্ম তারিখ / Date of birth" type="date" value={form.dob} onChange={set("dob")} />
        <TextField id="edit-age" label="বয়স / Age" type="number" min={0} max={150} value={form.age} onChange={set("age")} />
        <SelectField
          id="edit-bloodGroup"
          label="রক্তের গ্রুপ / Blood group"
          options={BLOOD_GROUPS.map((b) => ({ value: b, label: b }))}
          value={form.bloodGroup}
          onChange={set("bloodGroup")}
        />
        <SelectField
          id="edit-maritalStatus"
          label="বৈবাহিক অবস্থা / Marital status"
          options={MARITAL_STATUSES.map((m) => ({ value: m, label: m }))}
          value={form.maritalStatus}
          onChange={set("maritalStatus")}
        />
        <TextField id="edit-occupation" label="পেশা / Occupation" value={form.occupation} onChange={set("occupation")} />
      </div>
      <h3 className="pt-section">২. পরিচয়পত্র ও ঠিকানা (ID & Address)</h3>
      <div className="pt-grid">
        <TextField id="edit-nid" label="NID / জন্ম নিবন্ধন" value={form.nid} onChange={set("nid")} className={mark("nid")} />
        <TextField id="edit-address" label="ঠিকানা / Address" value={form.address} onChange={set("address")} />
      </div>
      <h3 className="pt-section">৩. জরুরি যোগাযোগ (Emergency Contact / Guardian)</h3>
      <div className="pt-grid">
        <TextField id="edit-guardianName" label="অভিভাবক / Guardian" value={form.guardianName} onChange={set("guardianName")} />
        <TextField id="edit-emergencyName" label="জরুরি যোগাযোগ / Emergency contact" value={form.emergencyName} onChange={set("emergencyName")} />
        <SelectField
          id="edit-emergencyRelation"
          label="সম্পর্ক / Relationship"
          options={relationships.map((r) => ({ value: r, label: r }))}
          value={form.emergencyRelation}
          onChange={set("emergencyRelation")}
        />
        <TextField id="edit-emergencyPhone" label="জরুরি ফোন / Emergency phone" value={form.emergencyPhone} onChange={set("emergencyPhone")} />
      </div>
      {error ? <Alert>{error.message}</Alert> : null}
      {saved ? <Alert tone="success">{saved}</Alert> : null}
    </Dialog>
  );
}
