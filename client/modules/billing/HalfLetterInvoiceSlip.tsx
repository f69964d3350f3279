import { useEffect, useState } from "react";
import { createPortal } from "react-dom";
import { HOSPITAL_METADATA } from "../../core/hospital";
import { amountInWords } from "../../core/print/amount-in-words";
import { generateSvgBarcode } from "../../core/print/barcode";
import { Button, Dialog } from "../../core/ui";
import type { Invoice } from "./invoice-types";
import { dhakaIssueDateTime, slipStatusBadge } from "./printed-invoice";
import "./slip.css";

const money = (n: number) => `৳${(Number.isFinite(n) ? n : 0).toFixed(2)}`;

// The half-letter bill and cash receipt, as drawn on screen and on paper.
function SlipSheet({ invoice }: { invoice: Invoice }) {
  const h = HOSPITAL_METADATA;
  const p = invoice.patient;
  const date = dhakaIssueDateTime(invoice.created_at);
  const badge = slipStatusBadge(invoice);
  return (
    <article className="hl-sheet" aria-label={`Invoice slip ${invoice.invoice_number}`}>
      <header className="hl-head">
        <div className="hl-brand">
          <div className="hl-logo">VH</div>
          <div>
            <p className="hl-name">{h.name.toUpperCase()}</p>
            <p className="hl-bangla" lang="bn">
              {h.banglaName}
            </p>
            <p className="hl-small">{h.address}</p>
            <p className="hl-small">
              হটলাইন: {h.phone}, {h.emergencyHotline} | ২৪ ঘণ্টা জরুরি সেবা
            </p>
          </div>
        </div>
        <div className="hl-doc">
          <span className="hl-doc-badge">BILL &amp; CASH RECEIPT</span>
          <p>
            Bill #: <strong>{invoice.invoice_number}</strong>
          </p>
          <p>Date: {date}</p>
        </div>
      </header>

      <section className="hl-patient">
        <div>
          <p>
            Patient: <strong>{(p?.full_name || "Patient").toUpperCase()}</strong>
          </p>
          <p>
            UHID / ID: {p?.patient_code || "VH-P-WALKIN"}
            {p?.gender ? ` (${p.gender}, ${p.age ?? ""}Y)` : ""}
          </p>
          <p>
            Mobile: {p?.phone || "N/A"}
            {p?.blood_group ? ` [${p.blood_group}]` : ""}
          </p>
          {p?.address ? <p>Address: {p.address}</p> : null}
        </div>
        <div className="hl-patient-right">
          <p>Cashier: Cashier</p>
          <span className={`hl-status hl-status-${badge === "PAID IN FULL" ? "paid" : badge === "VOID" ? "void" : "due"}`}>{badge}</span>
        </div>
      </section>

      <table className="hl-items">
        <thead>
          <tr>
            <th>#</th>
            <th>Service / Item Description</th>
            <th>Category</th>
            <th className="hl-num">Rate (৳)</th>
            <th className="hl-num">Qty</th>
            <th className="hl-num">Total (৳)</th>
          </tr>
        </thead>
        <tbody>
          {invoice.items.map((item, i) => (
            <tr key={item.id ?? i}>
              <td>{i + 1}</td>
              <td>{item.item_name}</td>
              <td>{item.service_category || "General"}</td>
              <td className="hl-num">{item.unit_price.toFixed(2)}</td>
              <td className="hl-num">{item.quantity}</td>
              <td className="hl-num">{item.total_price.toFixed(2)}</td>
            </tr>
          ))}
        </tbody>
      </table>

      <section className="hl-bottom">
        <div>
          <p className="hl-label">Settlement Receipts:</p>
          {invoice.payments.length === 0 ? (
            <p className="hl-small">No payment received yet.</p>
          ) : (
            invoice.payments.map((r) => (
              <p key={r.receipt_number} className="hl-receipt">
                <span>
                  Rec #{r.receipt_number} ({r.payment_method})
                </span>
                <span>{money(r.amount)}</span>
              </p>
            ))
          )}
          <p className="hl-label">In Words:</p>
          <p className="hl-words">{amountInWords(invoice.grand_total)}</p>
        </div>
        <dl className="hl-totals">
          <dt>Subtotal:</dt>
          <dd>{money(invoice.subtotal)}</dd>
          {invoice.discount_amount > 0 ? (
            <>
              <dt>Discount{invoice.discount_reason ? ` (${invoice.discount_reason})` : ""}:</dt>
              <dd>-{money(invoice.discount_amount)}</dd>
            </>
          ) : null}
          {invoice.tax_amount > 0 ? (
            <>
              <dt>Tax / VAT:</dt>
              <dd>{money(invoice.tax_amount)}</dd>
            </>
          ) : null}
          <dt className="hl-strong">Net Payable:</dt>
          <dd className="hl-strong">{money(invoice.grand_total)}</dd>
          <dt>Paid Amount:</dt>
          <dd>{money(invoice.paid_amount)}</dd>
          <dt>Balance Due:</dt>
          <dd>{money(invoice.due_amount)}</dd>
        </dl>
      </section>

      <section className="hl-bars">
        {/* The picture holds only rectangles drawn from character codes, never the text itself. */}
        <span className="hl-barcode" role="img" aria-label={`Bars ${invoice.invoice_number}`} dangerouslySetInnerHTML={{ __html: generateSvgBarcode(invoice.invoice_number, 28) }} />
        <span>{invoice.invoice_number}</span>
        <span className="hl-small">Computer-generated official receipt • ভেলমোরা হাসপাতাল</span>
      </section>

      <section className="hl-signatures">
        <span>Patient / Guardian</span>
        <span>Authorized Cashier</span>
      </section>
    </article>
  );
}

// The preview; "Print Slip" prints the sheet alone on a half-letter page.
export function HalfLetterInvoiceSlip({ invoice, onClose, printOnOpen = false }: { invoice: Invoice; onClose: () => void; printOnOpen?: boolean }) {
  const [printing, setPrinting] = useState(false);

  useEffect(() => {
    if (!printOnOpen) return;
    const timer = window.setTimeout(() => setPrinting(true), 350);
    return () => window.clearTimeout(timer);
  }, [printOnOpen]);

  useEffect(() => {
    if (!printing) return;
    document.body.classList.add("hl-printing");
    const done = () => setPrinting(false);
    window.addEventListener("afterprint", done);
    window.print();
    return () => {
      window.removeEventListener("afterprint", done);
      document.body.classList.remove("hl-printing");
    };
  }, [printing]);

  return (
    <>
      <Dialog
        isOpen
        size="lg"
        title={`Half-Letter (5.5″ × 8.5″) Invoice Slip — ${invoice.invoice_number}`}
        onClose={onClose}
        closeLabel="Close Preview"
        footer={
          <Button variant="primary" onClick={() => setPrinting(true)}>
            Print Slip
          </Button>
        }
      >
        <div className="hl-preview">
          <SlipSheet invoice={invoice} />
        </div>
      </Dialog>
      {printing ? createPortal(<div className="hl-print-root"><SlipSheet invoice={invoice} /></div>, document.body) : null}
    </>
  );
}
