import { formatDateBDT } from "../../core/format";
import { Badge } from "../../core/ui";
import { rowsOf, type PatientRecordCard } from "../patients/record-cards";

// The inpatient part of a patient's record: each IPD stay with its unit and discharge.

interface StayRow {
  id: string;
  visit_number: string | null;
  status: string;
  admitted_at: string;
  discharged_at: string | null;
  provisional_diagnosis: string | null;
  doctor_name: string;
  unit_number: string | null;
  ward_name: string | null;
  discharge_type: string | null;
  final_diagnosis: string | null;
  consultant_name: string | null;
}

function StayList({ rows }: { rows: StayRow[] }) {
  if (rows.length === 0) return <p className="vh-muted">No inpatient admissions on file.</p>;
  return (
    <ul className="pt-timeline">
      {rows.map((s) => (
        <li key={s.id} className="pt-event">
          <strong className="vh-mono">{s.visit_number || "Inpatient"}</strong>{" "}
          <Badge tone={s.status === "ACTIVE" ? "info" : "neutral"}>{s.status}</Badge>
          <div className="pt-row-meta">
            Admitted: {formatDateBDT(s.admitted_at)}
            {s.unit_number ? ` · ${s.ward_name ? `${s.ward_name} ` : ""}#${s.unit_number}` : ""}
            {s.discharged_at ? ` · Discharged: ${formatDateBDT(s.discharged_at)}` : ""}
            {s.discharge_type ? ` (${s.discharge_type})` : ""}
          </div>
          <div>{s.final_diagnosis || s.provisional_diagnosis || "—"}</div>
          {s.consultant_name || s.doctor_name ? <div className="pt-row-meta">Consultant: {s.consultant_name || s.doctor_name}</div> : null}
        </li>
      ))}
    </ul>
  );
}

export const patientRecordCards: PatientRecordCard[] = [
  {
    section: "inpatientStays",
    views: ["patient360"],
    order: 45,
    label: (data) => `Inpatient Stays (${rowsOf(data).length})`,
    render: (data) => <StayList rows={rowsOf<StayRow>(data)} />,
  },
];
