import { useCallback, useEffect, useState, type ReactNode } from "react";
import { getDhakaDateString } from "../../core/dhaka";
import { formatDateBDT } from "../../core/format";
import { normalizeBDPhone, formatBDPhoneDisplay } from "../../core/phone";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { sessionAllows } from "../../core/session";
import { Alert, Badge, Button, Card, Spinner, Tabs, useToast } from "../../core/ui";
import { useCurrentUserSession } from "../../core/use-session";
import { EpisodeBillingPanel } from "../billing/EpisodeBillingPanel";
import { getPatient360, getPatients } from "./api";
import { DemographicsView, DiagnosesView, NotesView, TimelineView, VisitsView, VitalsView } from "./ClinicalRecordViews";
import { EditPatientModal } from "./EditPatientModal";
import { patientIdFromAddress } from "./patient360-address";
import { PatientIntakeDossierModal } from "./PatientIntakeDossierModal";
import { rowsOf, tabCardsFor } from "./record-cards";
import { RecordCardBody } from "./RecordCardBody";
import { registeredRecordCards } from "./registered-cards";
import type { Patient360, PatientRow, TimelineEvent } from "./types";
import { UnifiedPatientIntakeModal } from "./UnifiedPatientIntakeModal";
import "./patients.css";

type Load = { state: "loading" } | { state: "failed"; message: string } | { state: "shown"; record: Patient360 };

const NOT_FOUND = "The requested patient record could not be found.";

async function loadRecord(id: string | null): Promise<Load> {
  try {
    let patientId = id;
    if (!patientId) {
      const newest = await getPatients({ limit: 1 });
      if (!newest.success) return { state: "failed", message: newest.error || "Failed to load Patient 360 record." };
      const first = newest.data.patients[0];
      if (!first) {
        return { state: "failed", message: "No registered patient found in this hospital organization. Please register a patient from the directory first." };
      }
      patientId = first.id;
    }
    const r = await getPatient360(patientId);
    if (!r.success) return { state: "failed", message: r.error || "Failed to load patient record." };
    return { state: "shown", record: r.data };
  } catch (e) {
    if (!id) console.error("[PatientDetailView] loadPatient error:", e);
    const fallback = id ? "Error connecting to clinical database." : "Failed to load patient record from clinical database.";
    return { state: "failed", message: id && e instanceof Error && e.message ? e.message : fallback };
  }
}

function IdentityCard({ patient: p, encounters }: { patient: PatientRow; encounters: number }) {
  const status = p.is_temporary ? "Temporary Emergency Profile" : p.is_deceased ? "Deceased" : "Active Patient";
  return (
    <Card>
      <div className="pt-identity">
        <div>
          <p className="vh-mono">
            {p.patient_code} <Badge tone={p.is_deceased ? "danger" : p.is_temporary ? "warning" : "success"}>{status}</Badge>
          </p>
          <h2 className="pt-identity-name">{p.full_name}</h2>
          <p className="pt-row-meta">
            Gender: {p.gender || "N/A"} · Phone: {formatBDPhoneDisplay(normalizeBDPhone(p.phone))}
            {p.dob ? ` · DOB: ${formatDateBDT(p.dob)}` : ""}
            {p.nid_or_birth_cert ? ` · NID: ${p.nid_or_birth_cert}` : ""}
          </p>
        </div>
        <div className="pt-identity-figures">
          <div>
            <span className="pt-row-meta">Blood Group</span>
            <strong>{p.blood_group && p.blood_group !== "UNKNOWN" ? p.blood_group : "Unknown"}</strong>
          </div>
          <div>
            <span className="pt-row-meta">Encounters</span>
            <strong>{encounters}</strong>
          </div>
        </div>
      </div>
    </Card>
  );
}

function Warnings({ record }: { record: Patient360 }) {
  const allergies = rowsOf<Record<string, string>>(record.allergies);
  const alerts = rowsOf<Record<string, string>>(record.alerts);
  if (!allergies.length && !alerts.length) return null;
  return (
    <div className="pt-warnings">
      {allergies.length ? (
        <Alert tone="danger" title={`Active Known Allergies (${allergies.length})`}>
          {allergies.map((a) => `${a.allergen} (${a.severity})`).join(" · ")}
        </Alert>
      ) : null}
      {alerts.length ? (
        <Alert tone="warning" title={`Clinical Alerts (${alerts.length})`}>
          {alerts.map((a) => `${a.alert_type}: ${a.message}`).join(" · ")}
        </Alert>
      ) : null}
    </div>
  );
}

interface Section {
  id: string;
  label: string;
  body: ReactNode;
}

function sectionsOf(record: Patient360): Section[] {
  const patient = record.patient;
  const visits = rowsOf<Record<string, unknown>>(record.visits);
  const vitals = rowsOf<Record<string, unknown>>(record.vitals);
  const diagnoses = rowsOf<Record<string, unknown>>(record.diagnoses);
  const notes = rowsOf<Record<string, unknown>>(record.notes);
  const own: Section[] = [
    { id: "demographics", label: "Patient Demographics", body: <DemographicsView patient={patient} /> },
    { id: "timeline", label: "Lifelong Clinical Timeline", body: <TimelineView events={rowsOf<TimelineEvent>(record.timeline)} /> },
    { id: "visits", label: `Visits & Encounters (${visits.length})`, body: <VisitsView visits={visits} /> },
    { id: "vitals", label: `Vital Signs (${vitals.length})`, body: <VitalsView vitals={vitals} /> },
    { id: "diagnoses", label: `Diagnoses (${diagnoses.length})`, body: <DiagnosesView diagnoses={diagnoses} /> },
    { id: "notes", label: `Clinical Notes (${notes.length})`, body: <NotesView notes={notes} /> },
  ];
  const modules = tabCardsFor(registeredRecordCards, "patient360", record).map((card) => ({
    id: card.section,
    label: card.label(record[card.section]),
    body: <RecordCardBody card={card} answer={record} patient={patient} />,
  }));
  return [...own, ...modules];
}

export default function Patient360Page() {
  const session = useCurrentUserSession();
  const canCreate = session ? sessionAllows(session, "patients.create") : false;
  const canBill = session ? sessionAllows(session, "billing.view") : false;
  const canEdit = session ? ["patients.edit", "patients.create", "patients.manage"].some((k) => sessionAllows(session, k)) : false;
  const [patientId] = useState(() => patientIdFromAddress(window.location.search, window.location.pathname));
  const [load, setLoad] = useState<Load>({ state: "loading" });
  const [tab, setTab] = useState("demographics");
  const [dialog, setDialog] = useState<"edit" | "dossier" | "intake" | null>(null);
  const { toast, showToast } = useToast();

  const reload = useCallback(async (id: string | null) => setLoad(await loadRecord(id)), []);
  useEffect(() => {
    void reload(patientId);
  }, [patientId, reload]);

  if (load.state === "loading") return <Spinner label="Retrieving verified Patient 360° medical record..." />;
  if (load.state === "failed") {
    return (
      <Card>
        <div className="vh-stack pt-unavailable">
          <h1 className="vh-page-title">Patient Record Unavailable</h1>
          <p>{load.message || NOT_FOUND}</p>
          <a href="/app/patients"> Back to Patient Registry</a>
        </div>
      </Card>
    );
  }

  const record = load.record;
  const patient = record.patient;
  const sections = sectionsOf(record);
  const current = sections.find((s) => s.id === tab) ?? sections[0]!;
  const replacePatient = (p: PatientRow) => setLoad({ state: "shown", record: { ...record, patient: p } });

  return (
    <div className="vh-stack">
      <div className="pt-head vh-no-print">
        <a href="/app/patients"> Back to Patient Directory</a>
        <span className="vh-spacer" />
        {canEdit ? (
          <Button variant="secondary" size="sm" onClick={() => setDialog("edit")}>
            তথ্য সংশোধন (Edit)
          </Button>
        ) : null}
        <Button variant="secondary" size="sm" onClick={() => setDialog("dossier")}>
          ইনটেক ফাইল (Intake File)
        </Button>
        {canCreate ? (
          <Button size="sm" onClick={() => setDialog("intake")}>
            Admit / New Service
          </Button>
        ) : null}
        {canBill ? <EpisodeBillingPanel patientId={patient.id} onChanged={() => void reload(patient.id)} /> : null}
        <Button variant="secondary" size="sm" onClick={() => window.print()}>
          Print Full Medical Profile
        </Button>
      </div>

      <div className="vh-print-only">
        <HospitalPrintHeader documentTitle="PATIENT 360° MEDICAL PROFILE" documentNumber={patient.patient_code} dateStr={getDhakaDateString()} />
      </div>
      <IdentityCard patient={patient} encounters={rowsOf(record.visits).length} />
      <Warnings record={record} />

      <div className="vh-no-print">
        <Tabs tabs={sections.map(({ id, label }) => ({ id, label }))} active={current.id} onChange={setTab} ariaLabel="Patient record" />
        <Card>
          <div role="tabpanel" aria-labelledby={`tab-${current.id}`}>
            {current.body}
          </div>
        </Card>
      </div>

      <div className="vh-print-only pt-print-profile">
        {sections.map((s) => (
          <section key={s.id}>
            <h2 className="pt-section">{s.label}</h2>
            {s.body}
          </section>
        ))}
        <HospitalPrintFooter />
      </div>

      <EditPatientModal
        isOpen={dialog === "edit"}
        onClose={() => setDialog(null)}
        patient={patient}
        onSuccess={(p) => {
          replacePatient(p);
          showToast("রোগীর তথ্য সফলভাবে সংশোধন ও হালনাগাদ করা হয়েছে।");
        }}
      />
      <PatientIntakeDossierModal isOpen={dialog === "dossier"} onClose={() => setDialog(null)} patientId={patient.id} onPatientUpdated={replacePatient} />
      <UnifiedPatientIntakeModal
        isOpen={dialog === "intake"}
        onClose={() => setDialog(null)}
        initialMode="EXISTING"
        initialPatient={patient}
        onSuccess={() => void reload(patient.id)}
      />
      {toast}
    </div>
  );
}
