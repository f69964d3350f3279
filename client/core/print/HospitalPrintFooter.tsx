import { HOSPITAL_METADATA } from "../hospital";

export function HospitalPrintFooter() {
  return (
    <footer className="vh-print-footer">
      <div>
        <p>This is a computer-generated official medical document.</p>
        <p>For report verification or emergency, call: {HOSPITAL_METADATA.emergencyHotline}</p>
      </div>
      <div className="vh-print-signature">
        <span className="vh-print-signature-line" />
        <span>Authorized Signature</span>
      </div>
    </footer>
  );
}
