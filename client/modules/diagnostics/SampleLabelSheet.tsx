import JsBarcode from "jsbarcode";
import { useLayoutEffect, useRef } from "react";
import { createPortal } from "react-dom";
import { dhakaClock } from "../../core/shell/dhaka-clock";
import { sampleLabels } from "./lab-rules";
import type { DiagnosticOrder } from "./types";

// Code 128 bars drawn to the label's width; the quiet zone on both sides is part of the drawing.
function Code128({ value }: { value: string }) {
  const svg = useRef<SVGSVGElement>(null);
  useLayoutEffect(() => {
    const el = svg.current;
    if (!el) return;
    JsBarcode(el, value, { format: "CODE128", width: 1, height: 40, margin: 10, displayValue: false, background: "#ffffff" });
    // The drawing's size comes with a "px" unit, which a viewBox does not take.
    const size = (name: string) => parseFloat(el.getAttribute(name) ?? "0");
    el.setAttribute("viewBox", `0 0 ${size("width")} ${size("height")}`);
    el.setAttribute("width", "100%");
    el.setAttribute("height", "100%");
    el.setAttribute("preserveAspectRatio", "none");
  }, [value]);
  return <svg ref={svg} className="lb-label-bars" role="img" aria-label={`Barcode ${value}`} />;
}

const collectedText = (at: string | null) => {
  if (!at) return "";
  const { date, time } = dhakaClock(new Date(at));
  return `${date} ${time}`;
};

// One 50 × 25 mm tube label per specimen of the order, printed on their own.
export function SampleLabelSheet({ order }: { order: DiagnosticOrder }) {
  return createPortal(
    <div className="lb-label-sheet" aria-label="Sample labels">
      {sampleLabels(order).map((label) => (
        <div key={label.key} className="lb-label">
          <p className="lb-label-name">{order.patient?.full_name ?? "Patient"}</p>
          <p className="lb-label-line">
            {order.patient?.patient_code ?? ""} • {order.order_number}
          </p>
          <p className="lb-label-line">
            {label.specimen} • {collectedText(label.collectedAt)}
          </p>
          <div className="lb-label-barcode">
            <Code128 value={order.barcode} />
          </div>
          <p className="lb-label-code">{order.barcode}</p>
        </div>
      ))}
    </div>,
    document.body,
  );
}
