import { formatTakaAmount } from "../../core/format";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { Badge, Button } from "../../core/ui";
import { statusTone } from "./invoice-rules";
import type { Invoice } from "./invoice-types";
import { dhakaIssueDate } from "./printed-invoice";

// The printable part of the billing page: the browser's print of the page prints only this.
export function InvoiceDetailPanel({ invoice, canEdit, canDelete, onEdit, onCollect, onSlip, onVoid, onDelete }: {
  invoice: Invoice | null;
  canEdit: boolean;
  canDelete: boolean;
  onEdit: () => void;
  onCollect: () => void;
  onSlip: () => void;
  onVoid: () => void;
  onDelete: () => void;
}) {
  if (!invoice) return <section className="inv-detail inv-detail-empty">Select an invoice from the ledger to view detailed receipts.</section>;
  const p = invoice.patient;
  return (
    <section className="inv-detail" aria-label="Invoice detail">
      <div className="inv-detail-head vh-no-print">
        <div>
          <p className="inv-muted">Official Invoice</p>
          <h2>{invoice.invoice_number}</h2>
        </div>
        <div className="inv-detail-actions">
          {/* The workstation's thermal printer arrives with the device layer; until then the browser prints the panel. */}
          <Button
            variant="secondary"
            size="sm"
            title="Print Invoice (Thermal / Configured Workstation Printer)"
            aria-label="Print Invoice (Thermal / Configured Workstation Printer)"
            onClick={() => window.print()}
          >
            🖨
          </Button>
          <Button variant="secondary" size="sm" onClick={onSlip}>
            Half-Letter Slip
          </Button>
          {canEdit && !invoice.is_voided ? (
            <Button variant="secondary" size="sm" onClick={onEdit}>
              Edit Bill
            </Button>
          ) : null}
          {invoice.due_amount > 0 && !invoice.is_voided ? (
            <Button variant="success" size="sm" onClick={onCollect}>
              Collect Due
            </Button>
          ) : null}
          {canDelete ? (
            <Button variant="danger" size="sm" icon="trash" onClick={onDelete}>
              Delete Bill
            </Button>
          ) : null}
          {!invoice.is_voided ? (
            <Button variant="ghost" size="sm" onClick={onVoid}>
              Void
            </Button>
          ) : null}
        </div>
      </div>

      <HospitalPrintHeader documentTitle="BILLING INVOICE & CASH RECEIPT" documentNumber={invoice.invoice_number} />
      <div className="inv-detail-meta">
        <div>
          <p className="inv-muted">Patient:</p>
          <strong>{p?.full_name ?? "Patient"}</strong>
          <p className="inv-muted">
            ID: {p?.patient_code ?? ""} • Ph: {p?.phone ?? ""}
          </p>
        </div>
        <div>
          <p className="inv-muted">Issue Date:</p>
          <strong>{dhakaIssueDate(invoice.created_at)}</strong>{" "}
          <span className={invoice.is_voided ? "inv-void" : undefined}>
            <Badge tone={statusTone(invoice.is_voided ? "VOID" : invoice.status)}>{invoice.is_voided ? "VOID" : invoice.status}</Badge>
          </span>
        </div>
      </div>

      <h3>Service Line Items</h3>
      <table className="vh-table">
        <thead>
          <tr>
            <th>Item</th>
            <th style={{ textAlign: "right" }}>Qty</th>
            <th style={{ textAlign: "right" }}>Price</th>
            <th style={{ textAlign: "right" }}>Total</th>
          </tr>
        </thead>
        <tbody>
          {invoice.items.map((i, n) => (
            <tr key={i.id ?? n}>
              <td>
                {i.item_name} <span className="inv-muted">{i.service_category}</span>
              </td>
              <td style={{ textAlign: "right" }}>{i.quantity}</td>
              <td style={{ textAlign: "right" }}>{formatTakaAmount(i.unit_price)}</td>
              <td style={{ textAlign: "right" }}>{formatTakaAmount(i.total_price)}</td>
            </tr>
          ))}
        </tbody>
      </table>

      <dl className="inv-totals">
        <dt>Subtotal:</dt>
        <dd>৳{formatTakaAmount(invoice.subtotal)}</dd>
        {invoice.discount_amount > 0 ? (
          <>
            <dt>Discount:</dt>
            <dd>-৳{formatTakaAmount(invoice.discount_amount)}</dd>
          </>
        ) : null}
        <dt>Grand Total:</dt>
        <dd>৳{formatTakaAmount(invoice.grand_total)}</dd>
        <dt>Paid Amount:</dt>
        <dd>৳{formatTakaAmount(invoice.paid_amount)}</dd>
        <dt>Remaining Due:</dt>
        <dd>৳{formatTakaAmount(invoice.due_amount)}</dd>
      </dl>

      <h3>Payment Receipts</h3>
      <ul className="inv-receipts">
        {invoice.payments.map((r) => (
          <li key={r.receipt_number}>
            <span>
              {r.receipt_number} ({r.payment_method})
            </span>
            <span>৳{formatTakaAmount(r.amount)}</span>
          </li>
        ))}
      </ul>
      <HospitalPrintFooter />
    </section>
  );
}
