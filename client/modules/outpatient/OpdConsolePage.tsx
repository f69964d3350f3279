import { useCallback, useEffect, useRef, useState } from "react";
import { isInstalledPage } from "../../core/installed-pages";
import { Alert, Badge, Button, Card, TextAreaField } from "../../core/ui";
import { useToast } from "../../core/ui/Toast";
import { createClinicalNote, getLiveQueue, recordVitals, registerOpdEncounter, updateQueueStatus } from "./api";
import { ModuleHeader } from "./ModuleHeader";
import type { QueueEntry } from "./types";
import { INITIAL_VITALS, parseVitals, type VitalsForm } from "./vitals";
import "./outpatient.css";

// Offered only where this build carries the page.
const NEXT_STEPS = [
  { path: "/app/prescriptions", label: "Prescribe Rx →" },
  { path: "/app/lab", label: "Order Lab Test →" },
  { path: "/app/ipd", label: "Admit to IPD →" },
];

const INITIAL_NOTES = "Patient presented for routine outpatient clinical evaluation.";
const SAVED_BANNER_MS = 4000;

const VITAL_FIELDS: { key: keyof VitalsForm; label: string; unit: string }[] = [
  { key: "bloodPressure", label: "Blood Pressure", unit: "mmHg" },
  { key: "pulseRate", label: "Pulse Rate", unit: "bpm" },
  { key: "spo2", label: "SpO2 Saturation", unit: "%" },
  { key: "temperature", label: "Body Temp", unit: "°F" },
  { key: "weight", label: "Weight", unit: "kg" },
];

export default function OpdConsolePage() {
  const [queue, setQueue] = useState<QueueEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [selected, setSelected] = useState<QueueEntry | null>(null);
  const [vitals, setVitals] = useState<VitalsForm>(INITIAL_VITALS);
  const [notes, setNotes] = useState(INITIAL_NOTES);
  const [busy, setBusy] = useState<"seating" | "saving" | "completing" | null>(null);
  const [savedBanner, setSavedBanner] = useState(false);
  const { toast, showToast } = useToast();
  // Visits opened here, by queue entry: a retry or a reload must never open a second one.
  const openedVisits = useRef(new Map<string, string>());
  const bannerTimer = useRef<number | undefined>(undefined);

  const withVisit = (entry: QueueEntry): QueueEntry => ({
    ...entry,
    visit_id: entry.visit_id ?? openedVisits.current.get(entry.id) ?? null,
  });

  const load = useCallback(async () => {
    setLoading(true);
    setLoadError(null);
    try {
      const result = await getLiveQueue();
      if (!result.success) {
        setLoadError(result.error || "Failed to load OPD queue");
        return;
      }
      const rows = result.data.queue;
      setQueue(rows);
      // A selection follows its entry's fresh state; after a load without one, the first entry is
      // highlighted only: nobody is seated in the chamber until the doctor picks a card.
      setSelected((current) => {
        if (current) {
          const fresh = rows.find((r) => r.id === current.id);
          return fresh ? withVisit(fresh) : current;
        }
        return rows[0] ? withVisit(rows[0]) : null;
      });
    } catch {
      setLoadError("Network error loading waiting queue");
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  useEffect(() => () => window.clearTimeout(bannerTimer.current), []);

  const choose = async (entry: QueueEntry) => {
    if (busy) return;
    setSelected(withVisit(entry));
    // Picking the patient already in the chamber again must not restart the consultation clock.
    if (entry.queue_status === "IN_ROOM") return;
    setBusy("seating");
    try {
      const result = await updateQueueStatus(entry.id, "IN_ROOM");
      if (result.success) {
        showToast(`Token #${entry.token_number} called into chamber.`);
        await load();
      } else {
        showToast(result.error || "Failed to update queue status", "error");
      }
    } catch {
      showToast("Network error calling patient into chamber", "error");
    } finally {
      setBusy(null);
    }
  };

  const saveVitals = async () => {
    if (!selected || busy) return;
    const patientId = selected.patient_id;
    if (!patientId) {
      showToast("No patient linked to this queue token.", "error");
      return;
    }
    const readings = parseVitals(vitals);
    // Nothing to record: no visit is opened for it.
    if (Object.keys(readings).length === 0) {
      showToast("At least one vital sign is required.", "error");
      return;
    }
    setBusy("saving");
    try {
      let visitId = selected.visit_id ?? openedVisits.current.get(selected.id) ?? null;
      if (!visitId) {
        const opened = await registerOpdEncounter({
          patientId,
          ...(selected.doctor_id ? { doctorId: selected.doctor_id } : {}),
          chiefComplaint: notes.trim() || "OPD Consultation",
        });
        if (!opened.success) {
          showToast(opened.error || "Failed to initialize OPD visit encounter.", "error");
          return;
        }
        const newVisit = opened.data.visit.id;
        visitId = newVisit;
        openedVisits.current.set(selected.id, newVisit);
        setSelected((s) => (s && s.id === selected.id ? { ...s, visit_id: newVisit } : s));
      }
      const result = await recordVitals({ visitId, ...readings });
      if (!result.success) {
        showToast(result.error || "Failed to record vitals", "error");
        return;
      }
      const note = notes.trim();
      if (note) await createClinicalNote({ patientId, visitId, noteType: "PROGRESS", noteContent: note });
      setSavedBanner(true);
      window.clearTimeout(bannerTimer.current);
      bannerTimer.current = window.setTimeout(() => setSavedBanner(false), SAVED_BANNER_MS);
      showToast("Vitals and clinical examination notes saved.");
    } catch {
      showToast("Error saving vitals to database", "error");
    } finally {
      setBusy(null);
    }
  };

  const complete = async () => {
    if (!selected || busy) return;
    setBusy("completing");
    try {
      const result = await updateQueueStatus(selected.id, "COMPLETED");
      if (result.success) {
        setSelected((s) => (s && s.id === selected.id ? { ...s, queue_status: "COMPLETED" } : s));
        showToast(`Consultation marked complete for Token #${selected.token_number}.`);
        await load();
      } else {
        showToast(result.error || "Failed to complete consultation", "error");
      }
    } catch {
      showToast("Network error completing consultation", "error");
    } finally {
      setBusy(null);
    }
  };

  const patientLink = (path: string) => `${path}?patientId=${encodeURIComponent(selected?.patient_id ?? "")}`;

  return (
    <div>
      <ModuleHeader
        eyebrow="Clinical Examination & Vitals Recording"
        title="Outpatient (OPD) Consultation Console"
        bangla="বহির্বিভাগ পরামর্শ কক্ষ"
        subtitle="Real-time chamber queue, electronic vitals capture, and instant Patient 360 link."
        actions={
          <Button
            variant="secondary"
            icon="refresh"
            className={loading ? "op-spin" : undefined}
            disabled={loading}
            onClick={() => void load()}
          >
            Refresh Chamber Queue
          </Button>
        }
      />
      {loadError ? (
        <div className="op-banner">
          <Alert tone="danger">{loadError}</Alert>
        </div>
      ) : null}

      <div className="op-console">
        <Card title={`Today's Live Queue (${queue.length})`} actions={<Badge tone="success">Real-time</Badge>}>
          {loading && queue.length === 0 ? (
            <p className="op-empty">Loading OPD queue...</p>
          ) : queue.length === 0 ? (
            <p className="op-empty">No patients waiting in chamber queue right now.</p>
          ) : (
            <ul className="op-queue-list" aria-label="OPD queue">
              {queue.map((entry) => (
                <li key={entry.id}>
                  <button
                    type="button"
                    className="op-queue-card"
                    aria-current={selected?.id === entry.id ? "true" : undefined}
                    disabled={busy !== null}
                    onClick={() => void choose(entry)}
                  >
                    <div>
                      <span className="op-token">#{entry.token_number}</span>{" "}
                      <strong>{entry.patient?.full_name || "Registered Patient"}</strong>
                      <p className="op-detail">
                        {entry.patient_code} • Ph: {entry.patient_phone}
                      </p>
                    </div>
                    <div className="op-capacity">
                      <Badge tone="warning">{entry.queue_status}</Badge>
                      <p className="op-detail">Room {entry.room_number || "101"}</p>
                    </div>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </Card>

        <Card
          title="Patient Vital Signs & Triage Observations"
          actions={
            selected?.patient_id ? (
              <a href={`/app/patients/preview?id=${encodeURIComponent(selected.patient_id)}`}>View Patient 360 →</a>
            ) : null
          }
        >
          {!selected ? (
            <p className="op-empty">Select a patient from the queue to start consultation and capture vitals.</p>
          ) : (
            <div className="vh-stack">
              {savedBanner ? <Alert tone="success">Vital signs captured and committed to patient medical history!</Alert> : null}
              <div className="op-chamber">
                <div>
                  <p className="op-detail">Active In Chamber:</p>
                  <strong>
                    {selected.patient_name} ({selected.patient_code})
                  </strong>{" "}
                  <Badge tone={selected.queue_status === "IN_ROOM" ? "success" : "warning"}>{selected.queue_status}</Badge>
                </div>
                <div className="op-capacity">
                  <span>Serial Token</span>
                  <strong className="op-token">#{selected.token_number}</strong>
                </div>
              </div>
              <div className="op-vitals">
                {VITAL_FIELDS.map((f) => (
                  <div key={f.key} className="vh-field">
                    <label className="vh-label" htmlFor={`op-vital-${f.key}`}>
                      {f.label}
                    </label>
                    <div className="op-unit-input">
                      <input
                        id={`op-vital-${f.key}`}
                        className="vh-input"
                        inputMode="decimal"
                        value={vitals[f.key]}
                        onChange={(e) => setVitals((v) => ({ ...v, [f.key]: e.target.value }))}
                      />
                      <span>{f.unit}</span>
                    </div>
                  </div>
                ))}
              </div>
              <TextAreaField label="Clinical Examination Notes" rows={3} value={notes} onChange={(e) => setNotes(e.target.value)} />
              <div className="vh-row">
                <Button icon="check" loading={busy === "saving"} disabled={busy !== null} onClick={() => void saveVitals()}>
                  Save Vitals to EMR
                </Button>
                <span className="vh-spacer" />
                <Button
                  variant="success"
                  loading={busy === "completing"}
                  disabled={busy !== null || selected.queue_status === "COMPLETED"}
                  onClick={() => void complete()}
                >
                  Complete Consultation
                </Button>
              </div>
              {selected.patient_id ? (
                <nav className="op-links" aria-label="Next steps">
                  {NEXT_STEPS.filter((step) => isInstalledPage(step.path)).map((step) => (
                    <a key={step.path} className="vh-btn vh-btn-secondary vh-btn-sm" href={patientLink(step.path)}>
                      {step.label}
                    </a>
                  ))}
                </nav>
              ) : null}
            </div>
          )}
        </Card>
      </div>
      {toast}
    </div>
  );
}
