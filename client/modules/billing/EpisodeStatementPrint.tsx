import { createPortal } from "react-dom";
import { getDhakaDateString } from "../../core/dhaka";
import { formatCurrencyBDT } from "../../core/format";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import type { BillingReceiptRecord } from "./printed-invoice";

// The statement the header's print button prints: hidden on screen; while printing, the only
// thing on the page (body.ep-printing).
export function EpisodeStatementPrint({ statement }: { statement: BillingReceiptRecord }) {
  const totals: [string, number][] = [
    ["Subtotal", statement.subtotal],
    ["Discount", statement.discount],
    ["Total", statement.total],
    ["Paid", statement.paid],
    ["Balance Due", statement.balance],
  ];
  return createPortal(
    <div className="ep-statement">
      <HospitalPrintHeader documentTitle="PATIENT BILL STATEMENT" documentNumber={statement.invoiceNumber} dateStr={getDhakaDateString()} />
      <p>
        <strong>{statement.patientName}</strong> · UHID: {statement.uhid}
      </p>
      <table className="ep-table">
        <thead>
          <tr>
            <th>Description</th>
            <th className="ep-num">Qty</th>
            <th className="ep-num">Rate</th>
            <th className="ep-num">Amount</th>
          </tr>
        </thead>
        <tbody>
          {statement.items.map((i, n) => (
            <tr key={n}>
              <td>{i.description}</td>
              <td className="ep-num">{i.qty}</td>
              <td className="ep-num">{formatCurrencyBDT(i.unitPrice)}</td>
              <td className="ep-num">{formatCurrencyBDT(i.total)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <dl className="ep-statement-totals">
        {totals.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{formatCurrencyBDT(value)}</dd>
          </div>
        ))}
      </dl>
      <p className="ep-muted">
        Payment method: {statement.paymentMethod} · Cashier: {statement.cashierName}
      </p>
      <HospitalPrintFooter />
    </div>,
    document.body,
  );
}

export function printStatement() {
  const done = () => {
    document.body.classList.remove("ep-printing");
    window.removeEventListener("afterprint", done);
  };
  document.body.classList.add("ep-printing");
  window.addEventListener("afterprint", done);
  try {
    window.print();
  } finally {
    if (!("onafterprint" in window)) done();
  }
}
