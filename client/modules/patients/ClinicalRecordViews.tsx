import { formatDateBDT } from "../../core/format";
import { DataTable } from "../../core/ui";
import type { PatientRow, TimelineEvent } from "./types";

// The patient registry's own parts of the Patient 360 record, each as the tab shows it and as
// the full profile prints it.

type Row = Record<string, unknown>;
const text = (row: Row, key: string): string => (row[key] === null || row[key] === undefined ? "" : String(row[key]));
const or = (value: string | null | undefined, fallback: string) => (value && value.trim() ? value : fallback);

// Labelled values in a grid, as the record and the dossier show them.
export function Facts({ items }: { items: [string, string][] }) {
  return (
    <dl className="pt-facts">
      {items.map(([label, value]) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

export function DemographicsView({ patient: p }: { patient: PatientRow }) {
  return (
    <div className="vh-stack">
      <h3 className="pt-section">Identification & Demographics</h3>
      <Facts
        items={[
          ["VHMS Unique ID", or(p.patient_code, "N/A")],
          ["Gender", or(p.gender, "N/A")],
          ["Date of Birth", p.dob ? formatDateBDT(p.dob) : "Not recorded"],
          ["Marital Status", or(p.marital_status, "N/A")],
          ["NID / Birth Certificate", or(p.nid_or_birth_cert ?? p.nid, "N/A")],
          ["Occupation", or(p.occupation, "N/A")],
          ["Address", or(p.address, "Address not provided")],
        ]}
      />
      <h3 className="pt-section">Contact & Emergency Details</h3>
      <Facts
        items={[
          ["Primary Telephone", or(p.phone, "N/A")],
          ["Secondary Phone", or(p.alternate_phone, "N/A")],
          ["Emergency Nominee", or(p.emergency_contact_name, "N/A")],
          ["Relationship", or(p.emergency_contact_relation, "N/A")],
          ["Emergency Phone", or(p.emergency_contact_phone, "N/A")],
        ]}
      />
    </div>
  );
}

export function TimelineView({ events, emptyText = "No timeline events recorded yet." }: { events: TimelineEvent[]; emptyText?: string }) {
  if (events.length === 0) return <p className="vh-muted">{emptyText}</p>;
  return (
    <ul className="pt-timeline">
      {events.map((e) => (
        <li key={e.id} className={`pt-event pt-event-${e.color}`}>
          <strong>{e.title || "Clinical Encounter"}</strong>
          <div className="pt-row-meta">{formatDateBDT(e.date)}</div>
          <div>{e.description}</div>
          {e.performer ? <div className="pt-row-meta">Recorded by: {e.performer}</div> : null}
        </li>
      ))}
    </ul>
  );
}

export function VisitsView({ visits }: { visits: Row[] }) {
  if (visits.length === 0) return <p className="vh-muted">No visits registered for this patient.</p>;
  return (
    <ul className="pt-timeline">
      {visits.map((v) => (
        <li key={text(v, "id")} className="pt-event">
          <strong>
            {text(v, "visit_number")} · {text(v, "visit_type")} · {text(v, "status")}
          </strong>
          <div>Complaint: {or(text(v, "chief_complaint"), "None specified")}</div>
          <div className="pt-row-meta">
            Admitted: {formatDateBDT(text(v, "admitted_at"))}
            {text(v, "doctor_name") ? ` · Doctor: ${text(v, "doctor_name")}` : ""}
            {text(v, "discharged_at") ? ` · Discharged: ${formatDateBDT(text(v, "discharged_at"))}` : ""}
          </div>
        </li>
      ))}
    </ul>
  );
}

const dash = (row: Row, key: string) => or(text(row, key), "—");

export function VitalsView({ vitals }: { vitals: Row[] }) {
  return (
    <DataTable
      columns={[
        { key: "at", header: "Recorded At", render: (r) => formatDateBDT(text(r, "recorded_at")) },
        { key: "bp", header: "BP (mmHg)", render: (r) => (text(r, "systolic_bp") ? `${text(r, "systolic_bp")}/${dash(r, "diastolic_bp")}` : "—") },
        { key: "pulse", header: "Pulse (bpm)", render: (r) => dash(r, "pulse_rate") },
        { key: "temp", header: "Temp (°C)", render: (r) => dash(r, "temperature_c") },
        { key: "spo2", header: "SpO2 (%)", render: (r) => dash(r, "spo2_pct") },
        { key: "resp", header: "Resp Rate", render: (r) => dash(r, "respiratory_rate") },
        { key: "weight", header: "Weight (kg)", render: (r) => dash(r, "weight_kg") },
      ]}
      rows={vitals}
      rowKey={(r) => text(r, "id")}
      emptyText="No vital signs recorded."
    />
  );
}

export function DiagnosesView({ diagnoses }: { diagnoses: Row[] }) {
  if (diagnoses.length === 0) return <p className="vh-muted">No diagnoses recorded for this patient.</p>;
  return (
    <ul className="pt-timeline">
      {diagnoses.map((d) => (
        <li key={text(d, "id")} className="pt-event">
          <strong>{text(d, "diagnosis_name")}</strong> <span className="pt-row-meta">{text(d, "diagnosis_type")}</span>
          {text(d, "icd_code") ? <div className="pt-row-meta">ICD: {text(d, "icd_code")}</div> : null}
          {text(d, "notes") ? <div>{text(d, "notes")}</div> : null}
          <div className="pt-row-meta">{formatDateBDT(text(d, "recorded_at"))}</div>
        </li>
      ))}
    </ul>
  );
}

export function NotesView({ notes }: { notes: Row[] }) {
  if (notes.length === 0) return <p className="vh-muted">No clinical notes recorded.</p>;
  return (
    <ul className="pt-timeline">
      {notes.map((n) => (
        <li key={text(n, "id")} className="pt-event">
          <strong>{text(n, "note_type")} NOTE</strong> <span className="pt-row-meta">{formatDateBDT(text(n, "created_at"))}</span>
          <div className="pt-pre">{text(n, "note_content")}</div>
          <div className="pt-row-meta">Author: {or(text(n, "author_name"), "Doctor / Nurse")}</div>
        </li>
      ))}
    </ul>
  );
}
