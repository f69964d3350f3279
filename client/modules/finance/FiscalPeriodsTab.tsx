import { formatDateBDT } from "../../core/format";
import { Badge, Button, Card, DataTable, type Column } from "../../core/ui";
import type { FiscalPeriod } from "./types";

export function FiscalPeriodsTab({ periods, canManage, updating, onToggle, onNew }: {
  periods: FiscalPeriod[];
  canManage: boolean;
  updating: string | null;
  onToggle: (p: FiscalPeriod) => void;
  onNew: () => void;
}) {
  const columns: Column<FiscalPeriod>[] = [
    { key: "period_name", header: "Period Name" },
    { key: "start_date", header: "Start Date", render: (p) => formatDateBDT(p.start_date) },
    { key: "end_date", header: "End Date", render: (p) => formatDateBDT(p.end_date) },
    {
      key: "status",
      header: "Status",
      render: (p) => (p.is_closed ? <Badge tone="danger">CLOSED</Badge> : <Badge tone="success">OPEN</Badge>),
    },
  ];
  if (canManage)
    columns.push({
      key: "control",
      header: "Control Action",
      render: (p) => (
        <Button
          size="sm"
          variant={p.is_closed ? "secondary" : "danger"}
          loading={updating === p.id}
          disabled={updating !== null}
          onClick={() => onToggle(p)}
        >
          {p.is_closed ? "Reopen Period" : "Close Period"}
        </Button>
      ),
    });
  return (
    <Card
      title="Accounting Period Control"
      subtitle="Prevent historical ledger postings and enforce audit period locking."
      actions={
        canManage ? (
          <Button size="sm" onClick={onNew}>
            + New Fiscal Period
          </Button>
        ) : null
      }
    >
      <DataTable columns={columns} rows={periods} rowKey={(p) => p.id} emptyText="No fiscal periods defined yet." />
    </Card>
  );
}
