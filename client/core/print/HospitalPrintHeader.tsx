import { HOSPITAL_METADATA } from "../hospital";

export interface HospitalPrintHeaderProps {
  documentTitle: string;
  documentSubtitle?: string;
  documentNumber?: string;
  dateStr?: string;
}

export function HospitalPrintHeader({ documentTitle, documentSubtitle, documentNumber, dateStr }: HospitalPrintHeaderProps) {
  const h = HOSPITAL_METADATA;
  const contact = [h.address, h.phone ? `Hotline: ${h.phone}` : "", `Emergency: ${h.emergencyHotline}`].filter(Boolean).join(" | ");
  return (
    <header className="vh-print-header">
      <div className="vh-print-header-row">
        <div className="vh-print-brand">
          <div className="vh-print-badge">VH</div>
          <div>
            <p className="vh-print-name">{h.name.toUpperCase()}</p>
            <p className="vh-print-bangla" lang="bn">
              {h.banglaName}
            </p>
            <p className="vh-print-contact">{contact}</p>
            {h.regNo ? <p className="vh-print-contact">Govt. Reg No: {h.regNo}</p> : null}
          </div>
        </div>
        <div className="vh-print-doc">
          <span className="vh-print-doc-title">{documentTitle}</span>
          {documentNumber ? <p>Doc #: {documentNumber}</p> : null}
          {dateStr ? <p>Date: {dateStr}</p> : null}
        </div>
      </div>
      {documentSubtitle ? <p className="vh-print-subtitle">{documentSubtitle}</p> : null}
    </header>
  );
}
