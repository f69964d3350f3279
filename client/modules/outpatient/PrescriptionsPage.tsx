import { useCallback, useEffect, useRef, useState } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { getDhakaDateString } from "../../core/dhaka";
import { queryParam } from "../../core/navigation";
import { Button } from "../../core/ui";
import { useToast } from "../../core/ui/Toast";
import { createPrescription, getDoctors, getPatientById, getPrescriptions, getRecentPatients } from "./api";
import { ModuleHeader } from "./ModuleHeader";
import { PrescriptionDialog } from "./PrescriptionDialog";
import { PrescriptionPad } from "./PrescriptionPad";
import { buildPrescriptionRequest, emptyPrescriptionForm, type PrescriptionForm } from "./prescription-form";
import type { Doctor, Patient, Prescription } from "./types";
import "./outpatient.css";

const RECENT_SHOWN = 8;

export default function PrescriptionsPage() {
  const [prescriptions, setPrescriptions] = useState<Prescription[]>([]);
  const [doctors, setDoctors] = useState<Doctor[]>([]);
  const [patients, setPatients] = useState<Patient[]>([]);
  const [shownId, setShownId] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [form, setForm] = useState<PrescriptionForm>(() => emptyPrescriptionForm());
  const [saving, setSaving] = useState(false);
  const { toast, showToast } = useToast();
  // One key per prescription being written: a retried save returns the stored one, never a copy.
  const requestId = useRef(newRequestId());

  const load = useCallback(async () => {
    setLoading(true);
    const wanted = queryParam("patientId")?.trim() || null;
    const [recent, roster, newest] = await Promise.all([getPrescriptions({ limit: 20 }), getDoctors(), getRecentPatients()]);
    const list = recent.success ? recent.data.prescriptions : [];
    const loadedDoctors = roster.success ? roster.data.doctors : [];
    let loadedPatients = newest.success ? newest.data.patients : [];
    let preset: Patient | undefined = wanted ? loadedPatients.find((p) => p.id === wanted) : loadedPatients[0];
    if (wanted && !preset) {
      // Any patient of the hospital can be preset, not only the newest few in the picker.
      const byId = await getPatientById(wanted);
      if (byId.success) {
        preset = byId.data.patient;
        loadedPatients = [preset, ...loadedPatients];
      } else {
        showToast(byId.error || "Patient record not found.", "error");
      }
    }
    setPrescriptions(list);
    setShownId(list[0]?.id ?? null);
    setDoctors(loadedDoctors);
    setPatients(loadedPatients);
    setForm((f) => ({ ...f, doctorId: f.doctorId || loadedDoctors[0]?.id || "", patientId: preset?.id ?? f.patientId }));
    if (wanted && preset) setDialogOpen(true);
    setLoading(false);
  }, [showToast]);

  useEffect(() => {
    void load();
  }, [load]);

  const save = async () => {
    if (saving) return;
    const built = buildPrescriptionRequest(form, requestId.current);
    if (!built.ok) {
      showToast(built.message, "error");
      return;
    }
    setSaving(true);
    try {
      const result = await createPrescription(built.request);
      if (result.success) {
        const saved = result.data.prescription;
        showToast("Prescription generated successfully.");
        setPrescriptions((list) => [saved, ...list.filter((p) => p.id !== saved.id)]);
        setShownId(saved.id);
        setDialogOpen(false);
        setForm((f) => emptyPrescriptionForm(f.doctorId, f.patientId));
        requestId.current = newRequestId();
      } else {
        showToast(result.error || "Failed to create prescription", "error");
      }
    } catch {
      showToast("Failed to create prescription", "error");
    } finally {
      setSaving(false);
    }
  };

  const shown = prescriptions.find((p) => p.id === shownId) ?? null;

  return (
    <div>
      <ModuleHeader
        eyebrow="Clinical Documentation & EMR"
        title="Digital Prescription Pad (Rx)"
        bangla="ডিজিটাল ব্যবস্থাপত্র"
        subtitle="Structured diagnosis, dosage intervals (1+0+1), dietary advice, and verified medical pad printing."
        actions={
          <>
            <Button icon="plus" onClick={() => setDialogOpen(true)}>
              New Prescription
            </Button>
            <Button variant="secondary" disabled={!shown} onClick={() => window.print()}>
              Print Rx Pad
            </Button>
          </>
        }
      />

      {prescriptions.length >= 2 ? (
        <div className="op-recent vh-no-print" role="group" aria-label="Recent Prescriptions">
          <span className="vh-label">Recent Prescriptions:</span>
          {prescriptions.slice(0, RECENT_SHOWN).map((p) => (
            <Button
              key={p.id}
              size="sm"
              variant={p.id === shownId ? "primary" : "secondary"}
              aria-pressed={p.id === shownId}
              onClick={() => setShownId(p.id)}
            >
              {p.patient?.full_name || "Patient"} ({getDhakaDateString(p.created_at)})
            </Button>
          ))}
        </div>
      ) : null}

      {loading ? (
        <p className="op-empty">Loading prescriptions...</p>
      ) : shown ? (
        <PrescriptionPad prescription={shown} />
      ) : (
        <div className="op-empty vh-card">
          <strong>No prescriptions issued yet</strong>
          <p>Click "New Prescription" to generate your first E-Rx pad.</p>
        </div>
      )}

      <PrescriptionDialog
        isOpen={dialogOpen}
        form={form}
        onChange={setForm}
        doctors={doctors}
        patients={patients}
        saving={saving}
        onSave={() => void save()}
        onClose={() => setDialogOpen(false)}
      />
      {toast}
    </div>
  );
}
