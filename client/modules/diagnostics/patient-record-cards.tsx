import { Badge } from "../../core/ui";
import { rowsOf, type PatientRecordCard } from "../patients/record-cards";
import { detailStatusTone } from "./lab-rules";
import type { DiagnosticOrder } from "./types";

// The laboratory's part of a patient's record: the diagnostic orders with their sample barcodes.

function DiagnosticOrderList({ rows }: { rows: DiagnosticOrder[] }) {
  if (rows.length === 0) return <p className="vh-muted">No diagnostic test orders on file.</p>;
  return (
    <ul className="pt-timeline">
      {rows.map((o) => (
        <li key={o.id} className="pt-event">
          <strong className="vh-mono">{o.order_number}</strong> <Badge tone={detailStatusTone(o.status)}>{o.status}</Badge>
          <div className="pt-row-meta">Sample Barcode: {o.barcode || "Pending"}</div>
        </li>
      ))}
    </ul>
  );
}

export const patientRecordCards: PatientRecordCard[] = [
  {
    section: "diagnosticOrders",
    views: ["patient360", "directory"],
    order: 50,
    label: (data) => `Diagnostics (${rowsOf(data).length})`,
    render: (data) => <DiagnosticOrderList rows={rowsOf<DiagnosticOrder>(data)} />,
  },
];
