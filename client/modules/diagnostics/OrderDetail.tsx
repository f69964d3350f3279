import type { ReactNode } from "react";
import { formatDateBDT } from "../../core/format";
import { Badge, Button } from "../../core/ui";
import { detailStatusTone, doctorName, orderSteps, sampleLabels, taka } from "./lab-rules";
import type { DiagnosticOrder } from "./types";

export type OrderStep = "collect" | "verify" | "deliver";

// The selected order: its state, the steps the user may take now, and below them the report.
export function OrderDetail(props: {
  order: DiagnosticOrder;
  busy: OrderStep | null;
  canHandleSamples: boolean;
  canVerify: boolean;
  onCollect: () => void;
  onVerify: () => void;
  onDeliver: () => void;
  onPrintLabels: () => void;
  children?: ReactNode;
}) {
  const { order, busy, canHandleSamples, canVerify } = props;
  const steps = orderSteps(order);
  const labels = order.barcode ? sampleLabels(order) : [];
  return (
    <section className="lb-detail" aria-label={`Order ${order.order_number}`}>
      <header className="lb-detail-head vh-no-print">
        <h2 className="vh-card-title">
          Order #{order.order_number} <Badge tone={detailStatusTone(order.status)}>{order.status}</Badge>
        </h2>
        <div className="lb-detail-buttons">
          {canHandleSamples && steps.collect ? (
            <Button size="sm" loading={busy === "collect"} disabled={busy !== null} onClick={props.onCollect}>
              {busy === "collect" ? "বারকোড তৈরি হচ্ছে..." : "নমুনা গ্রহণ ও বারকোড"}
            </Button>
          ) : null}
          {canVerify && steps.verify ? (
            <Button size="sm" variant="secondary" loading={busy === "verify"} disabled={busy !== null} onClick={props.onVerify}>
              {busy === "verify" ? "যাচাই হচ্ছে..." : "ডাক্তার অনুমোদন ও স্বাক্ষর"}
            </Button>
          ) : null}
          {canHandleSamples && steps.deliver ? (
            <Button size="sm" variant="success" loading={busy === "deliver"} disabled={busy !== null} onClick={props.onDeliver}>
              {busy === "deliver" ? "ডেলিভারি হচ্ছে..." : "রিপোর্ট ডেলিভারি সম্পন্ন"}
            </Button>
          ) : null}
        </div>
      </header>

      <div className="lb-sample vh-no-print">
        <span>
          Sample Barcode: <strong className="vh-mono">{order.barcode || "Sample Pending"}</strong>
        </span>
        {labels.length ? (
          <Button size="sm" variant="secondary" onClick={props.onPrintLabels}>
            Print label{labels.length > 1 ? `s (${labels.length})` : ""}
          </Button>
        ) : null}
      </div>

      {props.children ?? <OrderSummary order={order} />}
    </section>
  );
}

function OrderSummary({ order }: { order: DiagnosticOrder }) {
  const p = order.patient;
  return (
    <div className="lb-summary">
      <dl className="lb-facts">
        <div>
          <dt>Patient</dt>
          <dd>{p ? `${p.full_name} (${p.patient_code})` : "N/A"}</dd>
        </div>
        <div>
          <dt>Gender / Age</dt>
          <dd>
            {p?.gender || "N/A"}
            {p?.age != null ? ` • ${p.age} years` : ""}
          </dd>
        </div>
        <div>
          <dt>Referred By</dt>
          <dd>{order.doctor ? doctorName(order.doctor.full_name) : "Self / Medical Officer"}</dd>
        </div>
        <div>
          <dt>Ordered</dt>
          <dd>{formatDateBDT(order.created_at)}</dd>
        </div>
      </dl>
      {order.clinical_notes ? (
        <p>
          <strong>Clinical Indication / Notes:</strong> {order.clinical_notes}
        </p>
      ) : null}
      <table className="vh-table lb-tests">
        <thead>
          <tr>
            <th>Investigation</th>
            <th>Code</th>
            <th>Specimen</th>
            <th>Status</th>
            <th className="lb-num">Fee</th>
          </tr>
        </thead>
        <tbody>
          {order.tests.map((t) => (
            <tr key={t.id}>
              <td>{t.test_name}</td>
              <td className="vh-mono">{t.test_code}</td>
              <td>{t.sample?.specimen_type || t.specimen_type}</td>
              <td>{t.status}</td>
              <td className="lb-num">{taka(t.price)}</td>
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr>
            <th colSpan={4}>Total</th>
            <th className="lb-num">{taka(order.total_amount)}</th>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}
