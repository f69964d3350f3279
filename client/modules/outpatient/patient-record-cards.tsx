import { formatDateBDT } from "../../core/format";
import { Badge, DataTable } from "../../core/ui";
import { rowsOf, type PatientRecordCard } from "../patients/record-cards";
import type { Prescription } from "./types";

// The outpatient part of a patient's record: tokens and appointments, and prescriptions.

interface AppointmentRow {
  id: string;
  appointment_date: string;
  token_number: number;
  status: string;
  source: string;
  queue_status: string | null;
  room_number: string;
  doctor_name: string;
  specialization: string | null;
}

function Appointments({ rows }: { rows: AppointmentRow[] }) {
  return (
    <DataTable
      columns={[
        { key: "date", header: "Serial Date", render: (r) => r.appointment_date },
        { key: "token", header: "Token #", render: (r) => <span className="vh-mono">#{r.token_number}</span> },
        { key: "doctor", header: "Doctor", render: (r) => `${r.doctor_name}${r.specialization ? ` (${r.specialization})` : ""}` },
        { key: "room", header: "Chamber", render: (r) => r.room_number || "—" },
        { key: "source", header: "Booked", render: (r) => r.source },
        { key: "status", header: "Status", render: (r) => <Badge tone={r.status === "COMPLETED" ? "success" : r.status === "NO_SHOW" ? "danger" : "info"}>{r.status}</Badge> },
      ]}
      rows={rows}
      rowKey={(r) => r.id}
      emptyText="No appointments or serial tokens on file."
    />
  );
}

export function PrescriptionList({ rows }: { rows: Prescription[] }) {
  if (rows.length === 0) return <p className="vh-muted">No digital prescriptions issued yet.</p>;
  return (
    <ul className="pt-timeline">
      {rows.map((rx) => (
        <li key={rx.id} className="pt-event">
          <strong>Diagnosis: {rx.diagnosis}</strong>
          <div className="pt-row-meta">
            {formatDateBDT(rx.created_at)} · {rx.prescription_number} · Doctor: {rx.doctor?.full_name || "Specialist"} ({rx.doctor?.specialization || "OPD"})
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
  );
}

export const patientRecordCards: PatientRecordCard[] = [
  {
    section: "appointments",
    views: ["patient360"],
    order: 60,
    label: (data) => `Appointments & Tokens (${rowsOf(data).length})`,
    render: (data) => <Appointments rows={rowsOf<AppointmentRow>(data)} />,
  },
  {
    section: "prescriptions",
    views: ["patient360", "directory"],
    order: 70,
    label: (data) => `Prescriptions (${rowsOf(data).length})`,
    render: (data) => <PrescriptionList rows={rowsOf<Prescription>(data)} />,
  },
];
