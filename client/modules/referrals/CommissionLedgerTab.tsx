import { formatCurrencyBDT, formatDateBDT } from "../../core/format";
import { Badge, Button, DataTable, type Column } from "../../core/ui";
import { approvalTone, decidedLabel, isUndecided, settlementTone } from "./referral-rules";
import type { Commission } from "./types";

export function CommissionLedgerTab({ commissions, loading, canDecide, onApprove, onReject }: {
  commissions: Commission[];
  loading: boolean;
  canDecide: boolean;
  onApprove: (c: Commission) => void;
  onReject: (c: Commission) => void;
}) {
  const columns: Column<Commission>[] = [
    { key: "date", header: "Date", render: (c) => formatDateBDT(c.created_at) },
    {
      key: "partner",
      header: "Partner Code & Name",
      render: (c) => (
        <>
          <code>{c.referral_code_snapshot}</code>
          <div>{c.referral_name_snapshot}</div>
        </>
      ),
    },
    { key: "patient", header: "Patient", render: (c) => c.patient?.full_name || "Encounter Patient" },
    { key: "invoice", header: "Invoice #", render: (c) => c.invoice?.invoice_number || c.invoice_number || "INV-POSTED" },
    { key: "subtotal", header: "Subtotal", align: "right", render: (c) => formatCurrencyBDT(c.billing_subtotal) },
    { key: "discount", header: "Discount", align: "right", render: (c) => `-${formatCurrencyBDT(c.discount_amount)}` },
    { key: "base", header: "Net Bill (Base)", align: "right", render: (c) => formatCurrencyBDT(c.commission_base_amount) },
    { key: "rate", header: "Rate", align: "right", render: (c) => `${c.commission_rate_percent}%` },
    { key: "commission", header: "Commission", align: "right", render: (c) => <strong>{formatCurrencyBDT(c.commission_amount)}</strong> },
    { key: "settlement", header: "Settlement", render: (c) => <Badge tone={settlementTone(c.settlement_status)}>{c.settlement_status}</Badge> },
    {
      key: "approval",
      header: "Approval",
      render: (c) => <Badge tone={approvalTone(c.approval_status)}>{c.approval_status ?? "PENDING"}</Badge>,
    },
    {
      key: "actions",
      header: "Actions",
      render: (c) =>
        isUndecided(c) && canDecide ? (
          <span className="ref-row-actions">
            <Button size="sm" variant="success" title="Authorize commission" onClick={() => onApprove(c)}>
              Approve
            </Button>
            <Button size="sm" variant="danger" title="Reject commission" onClick={() => onReject(c)}>
              Reject
            </Button>
          </span>
        ) : (
          <span className="ref-muted">{isUndecided(c) ? "" : decidedLabel(c)}</span>
        ),
    },
  ];
  return (
    <div className="ref-tab">
      <div className="ref-between">
        <div>
          <h2>Immutable Commission Ledger</h2>
          <p className="ref-muted">Snapshotted on invoice finalization. Commission base is strictly net of approved discounts.</p>
        </div>
        <Badge tone="info">{commissions.length} Ledger Entries</Badge>
      </div>
      <DataTable columns={columns} rows={commissions} rowKey={(c) => c.id} loading={loading} emptyText="No commission records generated yet." />
    </div>
  );
}
