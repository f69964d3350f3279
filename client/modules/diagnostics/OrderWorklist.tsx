import { formatDateBDT } from "../../core/format";
import { Badge, Spinner } from "../../core/ui";
import { cardStatusTone, patientLine, taka, testNamesLine } from "./lab-rules";
import type { DiagnosticOrder } from "./types";

export function OrderWorklist(props: {
  orders: DiagnosticOrder[];
  loading: boolean;
  searching: boolean;
  query: string;
  selectedId: string | null;
  onQuery: (text: string) => void;
  onSelect: (order: DiagnosticOrder) => void;
}) {
  const { orders, selectedId } = props;
  return (
    <div className="lb-worklist vh-card vh-no-print">
      <input
        className="vh-input"
        type="search"
        aria-label="Search orders"
        placeholder="Search by Order #, Barcode, Patient..."
        value={props.query}
        onChange={(e) => props.onQuery(e.target.value)}
      />
      {props.loading ? (
        <Spinner label="Loading diagnostic orders..." />
      ) : orders.length === 0 ? (
        props.searching ? <Spinner label="Searching older orders..." /> : <p className="vh-muted">No laboratory orders match your search.</p>
      ) : (
        <ul className="lb-cards" aria-label="Laboratory orders">
          {orders.map((o) => (
            <li key={o.id}>
              <button type="button" className="lb-card" aria-current={o.id === selectedId || undefined} onClick={() => props.onSelect(o)}>
                <span className="lb-card-top">
                  <strong className="vh-mono">{o.order_number}</strong>
                  <Badge tone={cardStatusTone(o.status)}>{o.status}</Badge>
                </span>
                <span className="lb-card-patient">{patientLine(o)}</span>
                <span className="vh-mono lb-card-barcode">{o.barcode || "Sample Pending"}</span>
                <span className="lb-card-tests">{testNamesLine(o)}</span>
                <span className="lb-card-foot">
                  <strong>{taka(o.total_amount)}</strong>
                  <span>{formatDateBDT(o.created_at)}</span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
