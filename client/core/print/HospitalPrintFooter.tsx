import type { ReactNode } from "react";
import { HOSPITAL_METADATA } from "../hospital";

export interface HospitalPrintFooterProps {
  // Lines of the document's own (method, quality control) above the standard ones.
  notes?: ReactNode;
  // What stands under the signature line; the plain "Authorized Signature" without it.
  signature?: ReactNode;
}

export function HospitalPrintFooter({ notes, signature }: HospitalPrintFooterProps = {}) {
  return (
    <footer className="vh-print-footer">
      <div>
        {notes}
        <p>This is a computer-generated official medical document.</p>
        <p>For report verification or emergency, call: {HOSPITAL_METADATA.emergencyHotline}</p>
      </div>
      <div className="vh-print-signature">
        <span className="vh-print-signature-line" />
        {signature ?? <span>Authorized Signature</span>}
      </div>
    </footer>
  );
}
