import { useCallback, useEffect, useRef, useState } from "react";
import { Alert, Badge, Button, Card, DataTable, type Column } from "../../core/ui";
import { useToast } from "../../core/ui/Toast";
import { getDoctors, getLiveQueue, getRecentPatients, updateQueueStatus } from "./api";
import { doctorFilterLabel, queueStatusTone, tokenBanner } from "./display";
import { ModuleHeader } from "./ModuleHeader";
import type { Doctor, Patient, QueueEntry, QueueStatus } from "./types";
import { WalkInTokenDialog, type IssuedToken } from "./WalkInTokenDialog";
import "./outpatient.css";

const ACTIONS: { label: string; status: QueueStatus; variant: "secondary" | "success" | "ghost" }[] = [
  { label: "Call", status: "CALLED", variant: "secondary" },
  { label: "In Chamber", status: "IN_ROOM", variant: "secondary" },
  { label: "Done", status: "COMPLETED", variant: "success" },
  { label: "Skip", status: "SKIPPED", variant: "ghost" },
];

const BANNER_MS = 6000;

export default function AppointmentsPage() {
  const [doctors, setDoctors] = useState<Doctor[]>([]);
  const [patients, setPatients] = useState<Patient[]>([]);
  const [queue, setQueue] = useState<QueueEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [queueError, setQueueError] = useState<string | null>(null);
  const [filter, setFilter] = useState("");
  const [dialogOpen, setDialogOpen] = useState(false);
  const [formDoctor, setFormDoctor] = useState("");
  const [formPatient, setFormPatient] = useState("");
  const [banner, setBanner] = useState<string | null>(null);
  const [busyRow, setBusyRow] = useState<string | null>(null);
  const { toast, showToast } = useToast();
  const bannerTimer = useRef<number | undefined>(undefined);

  const load = useCallback(async (doctorFilter: string) => {
    setLoading(true);
    setQueueError(null);
    try {
      const [roster, recent, live] = await Promise.all([getDoctors(), getRecentPatients(), getLiveQueue(doctorFilter || undefined)]);
      const loadedDoctors = roster.success ? roster.data.doctors : [];
      const loadedPatients = recent.success ? recent.data.patients : [];
      setDoctors(loadedDoctors);
      setPatients(loadedPatients);
      if (!doctorFilter) setFormDoctor(loadedDoctors[0]?.id ?? "");
      setFormPatient(loadedPatients[0]?.id ?? "");
      if (live.success) setQueue(live.data.queue);
      else {
        setQueue([]);
        setQueueError(live.error);
      }
    } catch {
      setQueueError("Failed to load appointments queue. Please retry.");
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load(filter);
  }, [filter, load]);

  useEffect(() => () => window.clearTimeout(bannerTimer.current), []);

  const changeStatus = async (entry: QueueEntry, status: QueueStatus) => {
    if (busyRow) return;
    setBusyRow(entry.id);
    try {
      const result = await updateQueueStatus(entry.id, status);
      if (result.success) {
        setQueue((rows) =>
          rows
            .map((r) => (r.id === entry.id ? { ...r, queue_status: status } : r))
            .filter((r) => r.queue_status !== "COMPLETED" && r.queue_status !== "SKIPPED"),
        );
        showToast(`Queue status updated to ${status}.`);
      } else {
        showToast(result.error || "Failed to update queue status", "error");
      }
    } catch {
      showToast("Network error updating queue status", "error");
    } finally {
      setBusyRow(null);
    }
  };

  const issued = (token: IssuedToken) => {
    setDialogOpen(false);
    setFormDoctor("");
    setFormPatient("");
    showToast(`Token #${token.tokenNumber} generated successfully for ${token.doctorName || "Doctor"}!`);
    const doctor = doctors.find((d) => d.id === token.doctorId);
    if (doctor) {
      setBanner(tokenBanner(token.tokenNumber, token.patientPhone, doctor.full_name, token.room || doctor.room_number));
      window.clearTimeout(bannerTimer.current);
      bannerTimer.current = window.setTimeout(() => setBanner(null), BANNER_MS);
    }
    void load(filter);
  };

  const columns: Column<QueueEntry>[] = [
    { key: "token", header: "Token #", render: (r) => <span className="op-token">#{r.token_number}</span> },
    {
      key: "patient",
      header: "Patient Name & Code",
      render: (r) => (
        <div>
          <strong>{r.patient_name}</strong>
          <p className="op-detail">{[r.patient_code, r.patient_phone].filter(Boolean).join(" • ")}</p>
        </div>
      ),
    },
    { key: "doctor", header: "Doctor", render: (r) => r.doctor_name },
    { key: "room", header: "Chamber", render: (r) => r.room_number || "—" },
    { key: "status", header: "Status", render: (r) => <Badge tone={queueStatusTone(r.queue_status)}>{r.queue_status}</Badge> },
    {
      key: "actions",
      header: "Queue Actions",
      render: (r) => (
        <div className="op-row-actions">
          {ACTIONS.map((a) => (
            <Button
              key={a.status}
              size="sm"
              variant={a.variant}
              disabled={busyRow !== null}
              aria-label={`${a.label} token #${r.token_number}`}
              onClick={() => void changeStatus(r, a.status)}
            >
              {a.label}
            </Button>
          ))}
        </div>
      ),
    },
  ];

  return (
    <div>
      <ModuleHeader
        eyebrow="Reception & Chamber Queue Management"
        title="Appointments & Walk-In Token Allocator"
        bangla="অ্যাপয়েন্টমেন্ট ও টোকেন"
        subtitle="Concurrency-safe token numbering for walk-in OPD patients and realtime doctor chamber dispatch."
        actions={
          <>
            <Button
              variant="secondary"
              icon="refresh"
              title="Refresh Queue"
              aria-label="Refresh Queue"
              className={loading ? "op-spin" : undefined}
              onClick={() => void load(filter)}
            />
            <Button icon="plus" onClick={() => setDialogOpen(true)}>
              Issue Walk-In Token
            </Button>
          </>
        }
      />

      {banner ? (
        <div className="op-banner">
          <Alert tone="info">{banner}</Alert>
        </div>
      ) : null}

      <div className="op-toolbar">
        <label className="vh-label" htmlFor="op-doctor-filter">
          Filter by Doctor:
        </label>
        <select id="op-doctor-filter" className="vh-input vh-select" value={filter} onChange={(e) => setFilter(e.target.value)}>
          <option value="">All Doctors & Chambers</option>
          {doctors.map((d) => (
            <option key={d.id} value={d.id}>
              {doctorFilterLabel(d)}
            </option>
          ))}
        </select>
        <span className="vh-spacer" />
        <span>
          Active Queue: <strong>{queue.length}</strong> patients waiting
        </span>
      </div>

      <Card title="Live Waiting Queue">
        {queueError ? (
          <div className="vh-stack">
            <Alert tone="danger">{queueError}</Alert>
            <div>
              <Button variant="secondary" icon="refresh" onClick={() => void load(filter)}>
                Retry
              </Button>
            </div>
          </div>
        ) : (
          <DataTable
            columns={columns}
            rows={queue}
            rowKey={(r) => r.id}
            loading={loading}
            loadingText="Loading active queue..."
            emptyText={
              <div className="op-empty">
                <strong>Queue is currently clear</strong>
                <p>Click "Issue Walk-In Token" to assign the next patient serial.</p>
              </div>
            }
          />
        )}
      </Card>

      <WalkInTokenDialog
        isOpen={dialogOpen}
        doctors={doctors}
        patients={patients}
        doctorId={formDoctor}
        patientId={formPatient}
        onDoctorChange={setFormDoctor}
        onPatientChange={setFormPatient}
        onClose={() => setDialogOpen(false)}
        onIssued={issued}
        showToast={showToast}
      />
      {toast}
    </div>
  );
}
