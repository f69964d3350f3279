import { formatCurrencyBDT, formatDateBDT } from "../../core/format";
import { Badge } from "../../core/ui";
import { rowsOf, type PatientRecordCard } from "../patients/record-cards";
import { statusTone } from "./invoice-rules";
import type { Invoice } from "./invoice-types";

// The billing part of a patient's record: the patient's invoices, newest first.

function InvoiceList({ rows }: { rows: Invoice[] }) {
  if (rows.length === 0) return <p className="vh-muted">No invoices on file.</p>;
  return (
    <ul className="pt-timeline">
      {rows.map((i) => (
        <li key={i.id} className="pt-event">
          <strong className="vh-mono">{i.invoice_number}</strong> <Badge tone={statusTone(i.status)}>{i.status}</Badge>
          <div className="pt-row-meta">
            {formatDateBDT(i.created_at)} · {formatCurrencyBDT(i.grand_total)}
            {i.due_amount > 0 ? ` · Due: ${formatCurrencyBDT(i.due_amount)}` : ""}
          </div>
        </li>
      ))}
    </ul>
  );
}

export const patientRecordCards: PatientRecordCard[] = [
  {
    section: "invoices",
    views: ["patient360", "directory"],
    order: 40,
    label: (data) => `Invoices (${rowsOf(data).length})`,
    render: (data) => <InvoiceList rows={rowsOf<Invoice>(data)} />,
  },
];
