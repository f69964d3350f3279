import { useEffect, useState } from "react";
import { formatDateBDT } from "../../core/format";
import { Badge, DataTable, type Column } from "../../core/ui";
import { getDaycareAdmissions } from "./api";
import type { DaycareAdmission } from "./types";
import "./theatre.css";

const COLUMNS: Column<DaycareAdmission>[] = [
  { key: "number", header: "Admission #", render: (r) => r.admission_number },
  { key: "patient", header: "Patient", render: (r) => r.patients?.full_name ?? "Patient" },
  { key: "procedure", header: "Procedure", render: (r) => r.procedure_name },
  { key: "admitted", header: "Admitted At", render: (r) => formatDateBDT(r.admitted_at) },
  { key: "status", header: "Status", render: (r) => <Badge tone={r.status === "ADMITTED" ? "info" : "neutral"}>{r.status}</Badge> },
];

export default function DaycarePage() {
  const [rows, setRows] = useState<DaycareAdmission[]>([]);
  const [loading, setLoading] = useState(true);
  useEffect(() => {
    void getDaycareAdmissions()
      .then((r) => setRows(r.success ? r.data : []))
      .finally(() => setLoading(false));
  }, []);
  return (
    <div>
      <p className="ot-eyebrow">Short-Stay &amp; Ambulatory Surgery</p>
      <h1 className="vh-page-title">Day Care &amp; Ambulatory Observation</h1>
      <p className="vh-page-subtitle">Same-day minor procedures, post-chemotherapy, dialysis observation, and rapid discharge care.</p>
      <h2>{`Daycare Patients (${rows.length})`}</h2>
      <DataTable columns={COLUMNS} rows={rows} rowKey={(r) => r.id} loading={loading} loadingText="Loading daycare records..." emptyText="No active daycare admissions." />
    </div>
  );
}
