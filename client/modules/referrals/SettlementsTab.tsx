import { formatCurrencyBDT, formatDateBDT } from "../../core/format";
import { Badge, DataTable, type Column } from "../../core/ui";
import { payoutLabel } from "./referral-rules";
import type { Settlement } from "./types";

const columns: Column<Settlement>[] = [
  { key: "number", header: "Settlement #", render: (s) => <code>{s.settlement_number}</code> },
  { key: "date", header: "Date", render: (s) => formatDateBDT(s.settlement_date) },
  { key: "partner", header: "Referral Partner", render: (s) => `${s.agent_code} — ${s.full_name}` },
  { key: "method", header: "Payment Method", render: (s) => payoutLabel(s.payment_method) },
  { key: "reference", header: "Reference / Txn ID", render: (s) => s.transaction_reference || "N/A" },
  { key: "amount", header: "Disbursed Amount", align: "right", render: (s) => <strong>{formatCurrencyBDT(s.net_paid_amount)}</strong> },
  { key: "status", header: "Status", render: (s) => <Badge tone="success">{s.status}</Badge> },
];

export function SettlementsTab({ settlements, loading }: { settlements: Settlement[]; loading: boolean }) {
  return (
    <div className="ref-tab">
      <div className="ref-between">
        <div>
          <h2>Treasury Settlement Disbursements</h2>
          <p className="ref-muted">Documented payouts with double-entry General Ledger balancing.</p>
        </div>
        <Badge tone="info">{settlements.length} Settlements</Badge>
      </div>
      <DataTable columns={columns} rows={settlements} rowKey={(s) => s.id} loading={loading} emptyText="No payout settlements processed yet." />
    </div>
  );
}
