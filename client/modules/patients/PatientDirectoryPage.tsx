import { useCallback, useEffect, useMemo, useState } from "react";
import { isInstalledPage } from "../../core/installed-pages";
import { Alert, Button, Card, PageHeader, Spinner, Tabs, useToast } from "../../core/ui";
import { useCurrentUserSession } from "../../core/use-session";
import { sessionAllows } from "../../core/session";
import { EpisodeBillingPanel } from "../billing/EpisodeBillingPanel";
import { getPatient360, getPatients } from "./api";
import { usePatientSearch } from "./use-patient-search";
import { filterDirectory, mergePatients, registryMatchesText, upsertPatient } from "./directory-rules";
import { EditPatientModal } from "./EditPatientModal";
import { PatientIntakeDossierModal } from "./PatientIntakeDossierModal";
import { tabCardsFor } from "./record-cards";
import { RecordCardBody } from "./RecordCardBody";
import { registeredRecordCards } from "./registered-cards";
import { UnifiedPatientIntakeModal } from "./UnifiedPatientIntakeModal";
import { TimelineView } from "./ClinicalRecordViews";
import type { Patient360, PatientRow } from "./types";
import "./patients.css";

const billingInstalled = isInstalledPage("/app/billing");

function billingHref(p: PatientRow): string {
  return `/app/billing?code=${encodeURIComponent(p.patient_code || p.id)}`;
}

export default function PatientDirectoryPage() {
  const session = useCurrentUserSession();
  const canCreate = session ? sessionAllows(session, "patients.create") : false;
  const canBill = session ? sessionAllows(session, "billing.view") : false;
  const canEdit = session
    ? ["patients.edit", "patients.create", "patients.manage"].some((k) => sessionAllows(session, k))
    : false;

  const [patients, setPatients] = useState<PatientRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState("");
  const [query, setQuery] = useState("");
  const [selected, setSelected] = useState<PatientRow | null>(null);
  const [record, setRecord] = useState<Patient360 | null>(null);
  const [recordsLoading, setRecordsLoading] = useState(false);
  const [tab, setTab] = useState("encounters");
  const [intake, setIntake] = useState<{ mode: "NEW" | "EXISTING"; patient: PatientRow | null } | null>(null);
  const [editing, setEditing] = useState<PatientRow | null>(null);
  const [dossierFor, setDossierFor] = useState<string | null>(null);
  const { toast, showToast } = useToast();

  // Another patient's records are never left on screen: the record starts empty for each one.
  const selectPatient = useCallback(async (p: PatientRow | null) => {
    setSelected(p);
    setRecord(null);
    if (!p) return;
    setRecordsLoading(true);
    try {
      const r = await getPatient360(p.id);
      if (r.success) setRecord(r.data);
      else console.error("[selectPatient] sub-record load error:", r.error);
    } catch (e) {
      console.error("[selectPatient] sub-record load error:", e);
    } finally {
      setRecordsLoading(false);
    }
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
  const { hits: found, total: registryTotal } = usePatientSearch(query, { pageSize: 20, delayMs: 300, withTotal: true });

  // A registry hit edited here shows its corrected row until the search runs again.
  const [corrected, setCorrected] = useState<Record<string, PatientRow>>({});
  const shown = useMemo(
    () => mergePatients(filterDirectory(patients, query), query.trim() ? found : []).map((p) => corrected[p.id] ?? p),
    [patients, query, found, corrected],
  );

  const registered = (p: PatientRow) => {
    setPatients((list) => upsertPatient(list, p));
    void selectPatient(p);
    showToast(`Patient ${p.full_name} (${p.patient_code}) registered and selected admissions created successfully.`);
  };
  const edited = (p: PatientRow) => {
    setPatients((list) => list.map((x) => (x.id === p.id ? p : x)));
    setCorrected((rows) => ({ ...rows, [p.id]: p }));
    if (selected?.id === p.id) setSelected(p);
    showToast("রোগীর তথ্য সফলভাবে সংশোধন ও হালনাগাদ করা হয়েছে।");
  };

  const timeline = record?.timeline ?? [];
  const cards = record ? tabCardsFor(registeredRecordCards, "directory", record) : [];
  const tabs = [
    { id: "encounters", label: `Encounters & History (${timeline.length})` },
    ...cards.map((c) => ({ id: c.section, label: c.label(record?.[c.section]) })),
  ];
  const card = cards.find((c) => c.section === tab);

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
          {query.trim() && registryTotal ? <p className="vh-muted">{registryMatchesText(registryTotal)}</p> : null}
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
                    <Button size="sm" variant="ghost" onClick={() => setDossierFor(p.id)}>
                      ইনটেক ফাইল / ডসিয়ার দেখুন (View Intake Dossier)
                    </Button>
                    {billingInstalled ? (
                      <a className="vh-btn vh-btn-ghost vh-btn-sm" href={billingHref(p)}>
                        বিলিং (Billing)
                      </a>
                    ) : null}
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
                <Button size="sm" variant="secondary" onClick={() => setDossierFor(selected.id)}>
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
                {billingInstalled ? (
                  <a className="vh-btn vh-btn-secondary vh-btn-sm" href={billingHref(selected)}>
                    সরাসরি বিলিং (Billing)
                  </a>
                ) : null}
                {billingInstalled && canBill ? (
                  <EpisodeBillingPanel key={selected.id} patientId={selected.id} onChanged={() => void selectPatient(selected)} />
                ) : null}
              </div>
              <Tabs tabs={tabs} active={tab} onChange={setTab} ariaLabel="Patient records" />
              <div role="tabpanel" aria-labelledby={`tab-${tab}`}>
                {recordsLoading ? (
                  <Spinner label="Loading patient records..." />
                ) : card && record ? (
                  <RecordCardBody card={card} answer={record} patient={record.patient} />
                ) : (
                  <TimelineView events={timeline} emptyText="No recorded encounters yet." />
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
      <PatientIntakeDossierModal isOpen={dossierFor !== null} onClose={() => setDossierFor(null)} patientId={dossierFor} onPatientUpdated={edited} />
      <EditPatientModal isOpen={editing !== null} onClose={() => setEditing(null)} patient={editing} onSuccess={edited} />
      {toast}
    </div>
  );
}
