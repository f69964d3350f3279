import { useState } from "react";
import { Alert, Button, Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import type { Doctor } from "../outpatient/types";
import { dischargePatient } from "./api";
import {
  BABY_SEXES,
  CONDITIONS,
  DISCHARGE_TYPES,
  FORMULATIONS,
  dischargeArgs,
  initialDischargeForm,
  newMedicine,
  withConsultant,
  type DischargeForm,
} from "./discharge-form";
import type { Inpatient, Medicine } from "./types";
import { useActionSubmit } from "./use-action-submit";

const FORM_ID = "ipd-discharge";

type TextKey = { [K in keyof DischargeForm]: DischargeForm[K] extends string ? K : never }[keyof DischargeForm];

export function DischargeDialog({ inpatient, doctors, onClose, onDischarged }: {
  inpatient: Inpatient;
  doctors: Doctor[];
  onClose: () => void;
  onDischarged: (message: string, form: DischargeForm) => void;
}) {
  const [form, setForm] = useState(() => initialDischargeForm(inpatient.provisional_diagnosis));

  const text = (key: TextKey) => ({
    value: form[key],
    onChange: (e: { target: { value: string } }) => setForm((f) => ({ ...f, [key]: e.target.value })),
  });
  const setMedicine = (index: number, changes: Partial<Medicine>) =>
    setForm((f) => ({ ...f, medicines: f.medicines.map((m, i) => (i === index ? { ...m, ...changes } : m)) }));

  const { error, saving, submit } = useActionSubmit(
    () => dischargePatient(dischargeArgs(inpatient.id, form)),
    { failed: "Discharge failed.", thrown: "Error discharging patient." },
    () => onDischarged("Patient discharged successfully. Discharge certificate generated.", form),
  );

  return (
    <Dialog
      isOpen
      size="lg"
      title="Prepare Inpatient Discharge & 4-Part Certificate Folder"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId={FORM_ID}
          saving={saving}
          submitLabel="Confirm Discharge & Generate 4-Part Certificate"
          savingLabel="Signing & Discharging..."
          onCancel={onClose}
          submitDisabled={!form.finalDiagnosis.trim()}
        />
      }
    >
      <p className="ipd-eyebrow">Velmora Hospital Clinical Sign-Off</p>
      <p className="ipd-muted">
        Patient: {inpatient.patient_name} • UHID: {inpatient.patient_code} • Ward/Bed: {inpatient.ward_name} (
        {inpatient.bed_number})
      </p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="ipd-discharge" onSubmit={submit} noValidate>
        <fieldset className="ipd-part">
          <legend>Part 1: Consultant Doctor &amp; Discharge Disposition</legend>
          <div className="ipd-grid">
            <SelectField
              label="Attending Consultant Doctor"
              required
              placeholder="-- Select Consultant Doctor --"
              value={form.consultantDoctorId}
              onChange={(e) => setForm((f) => withConsultant(f, doctors.find((d) => d.id === e.target.value)))}
              options={doctors.map((d) => ({
                value: d.id,
                label: `${d.full_name} (${d.designation}) — BMDC: ${d.bmdc_reg_number || "N/A"}`,
              }))}
            />
            <TextField label="BMDC Reg. Number" placeholder="e.g. A-45210" {...text("bmdcRegNumber")} />
            <SelectField label="Discharge Disposition Type" required options={DISCHARGE_TYPES} {...text("dischargeType")} />
            <SelectField label="Condition at Discharge" options={CONDITIONS} {...text("conditionAtDischarge")} />
          </div>
          <TextAreaField label="Final Verified Diagnosis" required rows={2} {...text("finalDiagnosis")} />
        </fieldset>

        <fieldset className="ipd-part">
          <legend>Part 2: Clinical Summary, Presenting Complaints &amp; Investigations</legend>
          <TextAreaField label="Presenting Complaints & History" rows={3} {...text("presentingComplaints")} />
          <TextAreaField label="Investigations & Lab Findings" rows={2} {...text("investigationsSummary")} />
          <TextAreaField label="Hospital Course & Clinical Treatment" rows={3} {...text("hospitalCourse")} />
        </fieldset>

        <fieldset className="ipd-part">
          <legend>Part 3: Surgical / OT &amp; Delivery Records (Optional)</legend>
          <div className="ipd-grid">
            <TextField label="Operation / Procedure Name" {...text("operationName")} />
            <TextField label="Indication (অপারেশনের কারণ)" {...text("indication")} />
            <TextField label="Operation Date" type="date" {...text("operationDate")} />
            <TextField label="Operating Surgeon" {...text("surgeonName")} />
            <TextField label="Assistant Surgeon 1" {...text("assistantSurgeon1")} />
            <TextField label="Assistant Surgeon 2" {...text("assistantSurgeon2")} />
            <TextField label="Anaesthetist Name" {...text("anaesthetistName")} />
            <TextField label="Anaesthesia Type" {...text("anaesthesiaType")} />
          </div>
          <TextAreaField label="Operative Findings" rows={2} {...text("operativeFindings")} />
          <div className="ipd-grid">
            <SelectField label="Baby Sex" placeholder="N/A (Non-Delivery)" options={BABY_SEXES} {...text("babySex")} />
            <TextField label="Birth Weight (Kg)" type="number" step="0.01" min="0" max="10" {...text("babyWeightKg")} />
            <TextField label="APGAR Score" {...text("babyApgarScore")} />
            <TextField label="Baby Clinical Note" {...text("babyNotes")} />
          </div>
        </fieldset>

        <fieldset className="ipd-part">
          <legend>Part 4: Take-Home Medications Schedule (Rx ছাড়পত্রের ওষুধ)</legend>
          {form.medicines.map((m, i) => (
            <div className="ipd-medicine" key={i}>
              <SelectField
                label="Form"
                value={m.formulation}
                onChange={(e) => setMedicine(i, { formulation: e.target.value })}
                options={FORMULATIONS.map((f) => ({ value: f, label: f }))}
              />
              <TextField label="Medicine" value={m.name} onChange={(e) => setMedicine(i, { name: e.target.value })} />
              <TextField label="Dosage" value={m.dosage} onChange={(e) => setMedicine(i, { dosage: e.target.value })} />
              <TextField label="Timing" value={m.timing} onChange={(e) => setMedicine(i, { timing: e.target.value })} />
              <TextField label="Duration" value={m.duration} onChange={(e) => setMedicine(i, { duration: e.target.value })} />
              <TextField
                label="Instructions"
                value={m.instructions}
                onChange={(e) => setMedicine(i, { instructions: e.target.value })}
              />
              <Button
                variant="ghost"
                size="sm"
                onClick={() => setForm((f) => ({ ...f, medicines: f.medicines.filter((_, j) => j !== i) }))}
              >
                Remove Medicine
              </Button>
            </div>
          ))}
          <Button variant="secondary" size="sm" onClick={() => setForm((f) => ({ ...f, medicines: [...f.medicines, newMedicine()] }))}>
            Add Medicine
          </Button>
        </fieldset>

        <fieldset className="ipd-part">
          <legend>Part 5: Advice, Stitch Removal Date &amp; Follow-Up (উপদেশ ও ফলো-আপ)</legend>
          <div className="ipd-grid">
            <TextField label="Rest Duration (বিশ্রামের মেয়াদ দিন/মাস)" {...text("restDuration")} />
            <TextField label="Heavy Work Restriction (ভারী কাজ নিষেধ)" {...text("heavyWorkRestriction")} />
            <TextField label="Stitch Removal Date (সেলাই কাটার তারিখ)" type="date" {...text("stitchRemovalDate")} />
            <TextField label="Next Follow-Up Date (পরবর্তী সাক্ষাত)" type="date" {...text("followupDate")} />
          </div>
          <TextAreaField
            label="Discharge Advice & Special Precautions (ছাড়পত্রের বিশেষ উপদেশ)"
            rows={2}
            {...text("dischargeAdvice")}
          />
        </fieldset>
      </form>
    </Dialog>
  );
}
