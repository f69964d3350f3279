import { Badge, Button } from "../../core/ui";
import { detailStatusTone, orderSteps, sampleLabels } from "./lab-rules";
import { LabReport } from "./LabReport";
import type { DiagnosticOrder } from "./types";

export type OrderStep = "collect" | "verify" | "deliver";

// The selected order: its state, the steps the user may take now, and below them the report.
export function OrderDetail(props: {
  order: DiagnosticOrder;
  busy: OrderStep | null;
  canHandleSamples: boolean;
  canEnterResults: boolean;
  canVerify: boolean;
  onCollect: () => void;
  onEnterResults: () => void;
  onVerify: () => void;
  onDeliver: () => void;
  onPrintLabels: () => void;
}) {
  const { order, busy, canHandleSamples, canEnterResults, canVerify } = props;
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
          {canEnterResults && steps.enterResults ? (
            <Button size="sm" variant="secondary" disabled={busy !== null} onClick={props.onEnterResults}>
              ফলাফল এন্ট্রি / সম্পাদন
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
          <Button size="sm" variant="secondary" onClick={() => window.print()}>
            প্রিন্ট রিপোর্ট
          </Button>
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

      <LabReport order={order} />
    </section>
  );
}
