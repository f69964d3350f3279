import type { FormEvent } from "react";
import { Button, Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import { patientOptionLabel } from "./display";
import { MEAL_INSTRUCTION, newMedicineRow, type MedicineRow, type PrescriptionForm } from "./prescription-form";
import type { Doctor, Patient } from "./types";

export function PrescriptionDialog({ isOpen, form, onChange, doctors, patients, saving, onSave, onClose }: {
  isOpen: boolean;
  form: PrescriptionForm;
  onChange: (form: PrescriptionForm) => void;
  doctors: Doctor[];
  patients: Patient[];
  saving: boolean;
  onSave: () => void;
  onClose: () => void;
}) {
  const set = (field: keyof PrescriptionForm) => (e: { target: { value: string } }) => onChange({ ...form, [field]: e.target.value });
  const setRow = (index: number, field: keyof MedicineRow, value: string) =>
    onChange({ ...form, medicines: form.medicines.map((row, i) => (i === index ? { ...row, [field]: value } : row)) });
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSave();
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Create Electronic Prescription (E-Rx)"
      size="lg"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId="op-erx" saving={saving} submitLabel="Save & Generate Prescription" savingLabel="Saving Rx..." onCancel={onClose} />}
    >
      <form id="op-erx" className="vh-stack" onSubmit={submit}>
        <p className="vh-muted">Issue formal digital prescription with structured medication dosages.</p>
        <div className="op-form-grid">
          <SelectField
            label="Consulting Doctor *"
            options={doctors.map((d) => ({ value: d.id, label: `${d.full_name} (${d.specialization})` }))}
            placeholder=""
            value={form.doctorId}
            onChange={set("doctorId")}
          />
          <SelectField
            label="Patient *"
            options={patients.map((p) => ({ value: p.id, label: patientOptionLabel(p) }))}
            placeholder=""
            value={form.patientId}
            onChange={set("patientId")}
          />
          <div className="op-span">
            <TextField
              label="Primary Clinical Diagnosis *"
              placeholder="e.g. Acute Bronchitis / Type 2 Diabetes"
              value={form.diagnosis}
              onChange={set("diagnosis")}
            />
          </div>
          <TextAreaField
            label="Chief Complaints"
            rows={2}
            placeholder="e.g. Cough with fever for 4 days"
            value={form.chiefComplaints}
            onChange={set("chiefComplaints")}
          />
          <TextAreaField
            label="Clinical Examination Findings"
            rows={2}
            placeholder="e.g. Bilateral rhonchi present"
            value={form.clinicalFindings}
            onChange={set("clinicalFindings")}
          />
        </div>

        <div role="group" aria-labelledby="op-erx-medicines" className="vh-stack" style={{ gap: "var(--vh-space-2)" }}>
          <div className="vh-row">
            <p id="op-erx-medicines" className="vh-label">
              Prescribed Medicines (℞)
            </p>
            <span className="vh-spacer" />
            <Button size="sm" variant="secondary" icon="plus" onClick={() => onChange({ ...form, medicines: [...form.medicines, newMedicineRow()] })}>
              Add Medicine
            </Button>
          </div>
          {form.medicines.map((row, i) => (
            <div key={i} className="op-medicine-row">
              <div>
                <input
                  className="vh-input"
                  aria-label={`Medicine ${i + 1} name`}
                  placeholder="Medicine name (e.g. Tab Napa 500mg)"
                  value={row.medicineName}
                  onChange={(e) => setRow(i, "medicineName", e.target.value)}
                />
                <span className="op-meal">{MEAL_INSTRUCTION}</span>
              </div>
              <input
                className="vh-input"
                aria-label={`Medicine ${i + 1} dosage pattern`}
                value={row.dosagePattern}
                onChange={(e) => setRow(i, "dosagePattern", e.target.value)}
              />
              <input
                className="vh-input"
                aria-label={`Medicine ${i + 1} duration`}
                value={row.duration}
                onChange={(e) => setRow(i, "duration", e.target.value)}
              />
              {form.medicines.length > 1 ? (
                <button
                  type="button"
                  className="vh-icon-btn"
                  aria-label={`Remove medicine ${i + 1}`}
                  onClick={() => onChange({ ...form, medicines: form.medicines.filter((_, j) => j !== i) })}
                >
                  ✕
                </button>
              ) : (
                <span />
              )}
            </div>
          ))}
        </div>

        <div className="op-form-grid">
          <TextField
            label="Dietary / General Advice"
            placeholder="Drink plenty of fluids, complete bed rest"
            value={form.generalAdvice}
            onChange={set("generalAdvice")}
          />
          <TextField label="Follow-up Date" type="date" value={form.followupDate} onChange={set("followupDate")} />
        </div>
      </form>
    </Dialog>
  );
}
