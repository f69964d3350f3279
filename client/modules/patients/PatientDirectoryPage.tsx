import { useCallback, useEffect, useMemo, useState } from "react";
import { formatDateBDT } from "../../core/format";
import { Alert, Button, Card, PageHeader, Spinner, Tabs, useToast } from "../../core/ui";
import { useCurrentUserSession } from "../../core/use-session";
import { sessionAllows } from "../../core/session";
import { getPrescriptions } from "../outpatient/api";
import type { Prescription } from "../outpatient/types";
import { getPatient360, getPatients, searchPatients } from "./api";
import { filterDirectory, mergePatients, upsertPatient } from "./directory-rules";
import { EditPatientModal } from "./EditPatientModal";
import { UnifiedPatientIntakeModal } from "./UnifiedPatientIntakeModal";
import type { PatientRow, TimelineEvent } from "./types";
import "./patients.css";

const INSTALLING = "This module is being installed";

function billingHref(p: PatientRow): string {
  return `/app/billing?code=${encodeURIComponent(p.patient_code || p.id)}`;
}

export default function PatientDirectoryPage() {
  const session = useCurrentUserSession();
  const canCreate = session ? sessionAllows(session, "patients.create") : false;
  const canEdit = session
    ? ["patients.edit", "patients.create", "patients.manage"].some((k) => sessionAllows(session, k))
    : false;

  const [patients, setPatients] = useState<PatientRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState("");
  const [query, setQuery] = useState("");
  const [found, setFound] = useState<PatientRow[]>([]);
  const [selected, setSelected] = useState<PatientRow | null>(null);
  const [timeline, setTimeline] = useState<TimelineEvent[]>([]);
  const [prescriptions, setPrescriptions] = useState<Prescription[]>([]);
  const [recordsLoading, setRecordsLoading] = useState(false);
  const [tab, setTab] = useState("encounters");
  const [intake, setIntake] = useState<{ mode: "NEW" | "EXISTING"; patient: PatientRow | null } | null>(null);
  const [editing, setEditing] = useState<PatientRow | null>(null);
  const { toast, showToast } = useToast();

  // Another patient's records are never left on screen: the lists start empty for each one.
  const selectPatient = useCallback(async (p: PatientRow | null) => {
    setSelected(p);
    setTimeline([]);
    setPrescriptions([]);
    if (!p) return;
    setRecordsLoading(true);
    const logged = (error: unknown) => console.error("[selectPatient] sub-record load error:", error);
    await Promise.all([
      getPatient360(p.id)
        .then((r) => (r.success ? setTimeline(r.data.timeline) : logged(r.error)))
        .catch(logged),
      getPrescriptions({ patientId: p.id, limit: 20 })
        .then((r) => (r.success ? setPrescriptions(r.data.prescriptions) : logged(r.error)))
        .catch(logged),
    ]);
    setRecordsLoading(false);
  }, []);

  const load = useCallback(async () => {
    setLoading(true);
    setLoadError("");
    try {
      const r = await getPatients();
      if (!r.success) {
        setLoadError(r.error || "Unable to load patient directory from database.");
        return;
      }
      setPatients(r.data.patients);
      void selectPatient(r.data.patients[0] ?? null);
    } catch {
      setLoadError("Network error loading patient directory.");
    } finally {
      setLoading(false);
    }
  }, [selectPatient]);

  useEffect(() => {
    void load();
  }, [load]);

  // The loaded list filters at once; the whole registry is searched as well, so an older
  // patient is found by name, code, serial, phone or identity number.
  useEffect(() => {
    const text = query.trim();
    if (text.length < 2) {
      setFound([]);
      return;
    }
    let live = true;
    const timer = window.setTimeout(async () => {
      const r = await searchPatients({ query: text, page: 1, pageSize: 20, countTotal: false });
      if (live) setFound(r.success ? r.data.patients : []);
    }, 300);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [query]);

  const shown = useMemo(() => mergePatients(filterDirectory(patients, query), query.trim() ? found : []), [patients, query, found]);

  const registered = (p: PatientRow) => {
    setPatients((list) => upsertPatient(list, p));
    void selectPatient(p);
    showToast(`Patient ${p.full_name} (${p.patient_code}) registered and selected admissions created successfully.`);
  };
  const edited = (p: PatientRow) => {
    setPatients((list) => list.map((x) => (x.id === p.id ? p : x)));
    setFound((list) => list.map((x) => (x.id === p.id ? p : x)));
    if (selected?.id === p.id) setSelected(p);
    showToast("রোগীর তথ্য সফলভাবে সংশোধন ও হালনাগাদ করা হয়েছে।");
  };

  const tabs = [
    { id: "encounters", label: `Encounters & History (${timeline.length})` },
    { id: "invoices", label: "Invoices (0)" },
    { id: "diagnostics", label: "Diagnostics (0)" },
    { id: "prescriptions", label: `Prescriptions (${prescriptions.length})` },
  ];

  return (
    <div>
      <PageHeader
        title="Patient 360° Management"
        subtitle="রোগী নিবন্ধন ও তথ্যভাণ্ডার"
        actions={
          <>
            <Button variant="secondary" icon="refresh" onClick={() => void load()} aria-label="Refresh">
              Refresh
            </Button>
            {canCreate ? (
              <Button icon="plus" onClick={() => setIntake({ mode: "NEW", patient: null })}>
                Register New Patient
              </Button>
            ) : null}
          </>
        }
      />
      <div className="pt-directory">
        <Card>
          <input
            className="vh-input"
            type="search"
            aria-label="Search patients"
            placeholder="Search by patient ID, name, or phone..."
            value={query}
            onChange={(e) => setQuery(e.target.value)}
          />
          {loading ? (
            <Spinner label="Loading patient directory..." />
          ) : loadError ? (
            <Alert>
              <p>{loadError}</p>
              <Button size="sm" onClick={() => void load()}>
                Retry
              </Button>
            </Alert>
          ) : shown.length === 0 ? (
            <p className="vh-muted">No patients found matching your search.</p>
          ) : (
            <ul className="pt-list" role="listbox" aria-label="Patients">
              {shown.map((p) => (
                <li
                  key={p.id}
                  className="pt-row"
                  role="option"
                  aria-selected={selected?.id === p.id}
                  onClick={() => void selectPatient(p)}
                >
                  <div className="pt-row-meta vh-mono">{p.patient_code || "N/A"}</div>
                  <div className="pt-row-name">{p.full_name || "Patient"}</div>
                  <div className="pt-row-meta">
                    Ph: {p.phone || "N/A"} • {p.gender || "N/A"} • Blood: {p.blood_group || "N/A"}
                  </div>
                  <div className="pt-row-buttons" onClick={(e) => e.stopPropagation()}>
                    {canEdit ? (
                      <Button size="sm" variant="ghost" onClick={() => setEditing(p)}>
                        তথ্য সংশোধন (Edit Details)
                      </Button>
                    ) : null}
                    <Button size="sm" variant="ghost" disabled title={INSTALLING}>
                      ইনটেক ফাইল / ডসিয়ার দেখুন (View Intake Dossier)
                    </Button>
                    <a className="vh-btn vh-btn-ghost vh-btn-sm" href={billingHref(p)}>
                      বিলিং (Billing)
                    </a>
                  </div>
                </li>
              ))}
            </ul>
          )}
        </Card>

        <Card>
          {!selected ? (
            <p className="vh-muted">Select a patient from the left column to view their complete 360° health record.</p>
          ) : (
            <div>
              <p className="vh-mono">{selected.patient_code}</p>
              <h2 className="vh-card-title">{selected.full_name}</h2>
              <p>Phone: {selected.phone || "N/A"}</p>
              <p>Address: {selected.address || "N/A"}</p>
              <div className="pt-row-buttons">
                {canEdit ? (
                  <Button size="sm" variant="secondary" onClick={() => setEditing(selected)}>
                    তথ্য সংশোধন (Edit)
                  </Button>
                ) : null}
                <Button size="sm" variant="secondary" disabled title={INSTALLING}>
                  ইনটেক ফাইল (Intake File)
                </Button>
                {canCreate ? (
                  <Button size="sm" onClick={() => setIntake({ mode: "EXISTING", patient: selected })}>
                    Admit / New Service
                  </Button>
                ) : null}
                <a className="vh-btn vh-btn-secondary vh-btn-sm" href={`/app/patients/preview?id=${encodeURIComponent(selected.id)}`}>
                  Full Patient 360 File
                </a>
                <a className="vh-btn vh-btn-secondary vh-btn-sm" href={billingHref(selected)}>
                  সরাসরি বিলিং (Billing)
                </a>
              </div>
              <p className="vh-muted">Episode billing: {INSTALLING}</p>
              <Tabs tabs={tabs} active={tab} onChange={setTab} ariaLabel="Patient records" />
              <div role="tabpanel" aria-labelledby={`tab-${tab}`}>
                {recordsLoading ? (
                  <Spinner label="Loading patient records..." />
                ) : tab === "encounters" ? (
                  timeline.length === 0 ? (
                    <p className="vh-muted">No recorded encounters yet.</p>
                  ) : (
                    <ul className="pt-timeline">
                      {timeline.map((e) => (
                        <li key={e.id} className="pt-event">
                          <strong>{e.title || "Clinical Encounter"}</strong>
                          <div className="pt-row-meta">{formatDateBDT(e.date)}</div>
                          <div>{e.description}</div>
                        </li>
                      ))}
                    </ul>
                  )
                ) : tab === "prescriptions" ? (
                  prescriptions.length === 0 ? (
                    <p className="vh-muted">No digital prescriptions issued yet.</p>
                  ) : (
                    <ul className="pt-timeline">
                      {prescriptions.map((rx) => (
                        <li key={rx.id} className="pt-event">
                          <strong>Diagnosis: {rx.diagnosis}</strong>
                          <div className="pt-row-meta">
                            {formatDateBDT(rx.created_at)} · Doctor: {rx.doctor?.full_name || "Specialist"} (
                            {rx.doctor?.specialization || "OPD"})
                          </div>
                          <ul>
                            {rx.items.map((item) => (
                              <li key={item.id}>
                                {item.medicine_name} — {item.dosage_pattern} — {item.duration}
                              </li>
                            ))}
                          </ul>
                        </li>
                      ))}
                    </ul>
                  )
                ) : (
                  <p className="vh-muted">{INSTALLING}</p>
                )}
              </div>
            </div>
          )}
        </Card>
      </div>

      <UnifiedPatientIntakeModal
        isOpen={intake !== null}
        onClose={() => setIntake(null)}
        initialMode={intake?.mode ?? "NEW"}
        initialPatient={intake?.patient ?? null}
        onSuccess={registered}
      />
      <EditPatientModal isOpen={editing !== null} onClose={() => setEditing(null)} patient={editing} onSuccess={edited} />
      {toast}
    </div>
  );
}
