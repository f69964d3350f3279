import { useEffect, useMemo, useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { Button, Dialog, Icon, SelectField, TextAreaField, TextField, type ToastType } from "../../core/ui";
import { usePatientChoices } from "../patients/use-patient-choices";
import type { PatientRow } from "../patients/types";
import type { Doctor } from "../outpatient/types";
import { createDiagnosticOrder } from "./api";
import { doctorName, filterCatalog, newOrderRefusal, selectedTotal, taka } from "./lab-rules";
import type { OrderableTest } from "./types";

const FORM_ID = "lab-new-order";

export const patientChoiceLabel = (p: PatientRow) => `${p.full_name} (${p.patient_code}) - ${p.phone || "N/A"}`;

export function NewOrderDialog(props: {
  isOpen: boolean;
  patients: PatientRow[];
  doctors: Doctor[];
  tests: OrderableTest[];
  patientId: string;
  doctorId: string;
  onPatientChange: (id: string) => void;
  onDoctorChange: (id: string) => void;
  onClose: () => void;
  onPlaced: (order: { orderId: string; orderNumber: string }) => void;
  showToast: (message: string, type?: ToastType) => void;
}) {
  const { isOpen, patients, doctors, tests, patientId, doctorId, onPatientChange, showToast } = props;
  const [selected, setSelected] = useState<Set<string>>(() => new Set());
  const [notes, setNotes] = useState("");
  const [testSearch, setTestSearch] = useState("");
  const [saving, setSaving] = useState(false);
  // One key per order being placed: a retried submission returns the order already made.
  const requestId = useRef(newRequestId());
  const patientPicker = usePatientChoices({ enabled: isOpen, newest: patients, chosenId: patientId, onChoose: onPatientChange });
  useEffect(() => {
    if (!isOpen) setTestSearch("");
  }, [isOpen]);
  // A test that left the catalogue (deactivated on the tariff tab) leaves the selection too.
  useEffect(() => {
    setSelected((s) => new Set([...s].filter((id) => tests.some((t) => t.id === id))));
  }, [tests]);

  const shown = useMemo(() => filterCatalog(tests, testSearch), [tests, testSearch]);
  const total = selectedTotal(tests, selected);
  const toggle = (id: string) =>
    setSelected((s) => {
      const next = new Set(s);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const refusal = newOrderRefusal(patientId, selected);
    if (refusal) {
      showToast(refusal, "error");
      return;
    }
    setSaving(true);
    try {
      const trimmed = notes.trim();
      const result = await createDiagnosticOrder({
        patientId,
        testIds: tests.filter((t) => selected.has(t.id)).map((t) => t.id),
        ...(doctorId ? { referredByDoctorId: doctorId } : {}),
        ...(trimmed ? { clinicalNotes: trimmed } : {}),
        requestId: requestId.current,
      });
      if (result.success) {
        requestId.current = newRequestId();
        setSelected(new Set());
        setNotes("");
        props.onPlaced(result.data);
      } else {
        showToast(result.error || "Failed to create diagnostic order", "error");
      }
    } catch {
      showToast("Failed to create diagnostic order", "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="New Diagnostic Order / টেস্ট বুকিং"
      onClose={props.onClose}
      size="lg"
      dismissible={!saving}
      footer={
        <>
          <Button variant="secondary" onClick={props.onClose} disabled={saving}>
            Cancel
          </Button>
          <Button type="submit" form={FORM_ID} disabled={saving || selected.size === 0}>
            {saving ? "Creating Order..." : `Place Order (${taka(total)})`}
          </Button>
        </>
      }
    >
      <form id={FORM_ID} className="lb-order-form" onSubmit={(e) => void submit(e)} noValidate>
        <TextField
          label="Find Patient (name, patient ID or phone)"
          type="search"
          placeholder="Type at least 2 characters to search the whole registry..."
          value={patientPicker.search}
          onChange={(e) => patientPicker.setSearch(e.target.value)}
        />
        <SelectField
          label="Select Patient *"
          placeholder={patientPicker.noMatch ? "-- No matching patient --" : "-- Choose Patient --"}
          options={patientPicker.choices.map((p) => ({ value: p.id, label: patientChoiceLabel(p) }))}
          value={patientId}
          onChange={(e) => onPatientChange(e.target.value)}
        />
        <SelectField
          label="Referring Doctor (Optional)"
          placeholder="-- Internal / Self Referral --"
          options={doctors.map((d) => ({ value: d.id, label: `${doctorName(d.full_name)} (${d.specialization})` }))}
          value={doctorId}
          onChange={(e) => props.onDoctorChange(e.target.value)}
        />
        <TextAreaField
          label="Clinical Diagnosis / Indicative Symptoms"
          placeholder="e.g. Fever with chills, persistent abdominal pain, routine checkup"
          rows={2}
          value={notes}
          onChange={(e) => setNotes(e.target.value)}
        />
        <fieldset className="lb-test-picker">
          <legend className="lb-test-picker-head">
            <span>Select Diagnostic Tests * ({selected.size} selected)</span>
            <strong>Total: {taka(total)}</strong>
          </legend>
          <input
            className="vh-input"
            type="search"
            aria-label="Search test catalog"
            placeholder="Search test catalog by name, code or specimen..."
            value={testSearch}
            onChange={(e) => setTestSearch(e.target.value)}
          />
          {shown.length === 0 ? (
            <p className="vh-muted">No diagnostic tests found.</p>
          ) : (
            <ul className="lb-test-list" aria-label="Diagnostic tests">
              {shown.map((t) => (
                <li key={t.id}>
                  <button type="button" className="lb-test-row" aria-pressed={selected.has(t.id)} onClick={() => toggle(t.id)}>
                    <span className="lb-test-check" aria-hidden="true">
                      {selected.has(t.id) ? <Icon name="check" size={14} /> : null}
                    </span>
                    <span className="lb-test-text">
                      <strong>{t.test_name}</strong>
                      <span className="vh-muted">
                        Code: {t.test_code} • Specimen: {t.specimen_type}
                      </span>
                    </span>
                    <span className="lb-test-price">{taka(Number(t.price) || 0)}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </fieldset>
      </form>
    </Dialog>
  );
}
