import { HOSPITAL_METADATA } from "../core/hospital";
import { telHref } from "./nav";

const PORTALS = [
  { href: "/doctors", label: "Specialist Doctor Directory" },
  { href: "/appointment", label: "Book OPD Appointment Online" },
  { href: "/check-token", label: "Check Live Token Status" },
  { href: "/services", label: "Pathology & Digital Radiology" },
  { href: "/privacy", label: "Privacy Policy & Data Security" },
  { href: "/terms", label: "Terms of Service" },
  { href: "/consent", label: "Patient Consent Guide" },
  { href: "/downloads/desktop", label: "Windows Desktop Application" },
  { href: "/login", label: "Hospital Staff Portal Login →" },
];

const CLINICAL_CARE = [
  "24/7 Emergency & Casualty",
  "Specialist OPD Consultation",
  "Inpatient Wards & Cabins",
  "ICU, CCU & Critical Care",
  "Operation Theatre & Surgery",
  "Maternity & Newborn Care",
];

export function PublicFooter() {
  const h = HOSPITAL_METADATA;
  const shortName = (h.shortName || "VELMORA HOSPITAL").toUpperCase();
  return (
    <footer className="ps-footer">
      <div className="ps-container ps-footer-grid">
        <div>
          <div className="ps-brand ps-brand-footer">
            <span className="ps-brand-badge" aria-hidden="true">
              VH
            </span>
            <span className="ps-brand-name">{shortName}</span>
          </div>
          <p className="ps-footer-mission">
            Compassionate, evidence-based care for every family, with specialist consultants, round-the-clock emergency services and accredited
            diagnostics under one roof.
          </p>
          <p className="ps-footer-small">
            DGHS Facility ID: <strong>{h.dghsFacilityId}</strong>
          </p>
        </div>
        <div>
          <h2 className="ps-footer-heading">Quick Portals & Legal</h2>
          <ul className="ps-footer-links">
            {PORTALS.map((p) => (
              <li key={p.href}>
                <a href={p.href}>{p.label}</a>
              </li>
            ))}
          </ul>
        </div>
        <div>
          <h2 className="ps-footer-heading">Clinical Care</h2>
          <ul className="ps-footer-links">
            {CLINICAL_CARE.map((c) => (
              <li key={c}>{c}</li>
            ))}
          </ul>
        </div>
        <div>
          <h2 className="ps-footer-heading">Hospital Contact Lines</h2>
          <address className="ps-footer-contact">
            {h.address ? (
              <p lang="bn">
                {h.address}
                <br />
                <span lang="en">{h.normalizedAddress}</span>
              </p>
            ) : null}
            {h.phone ? (
              <p>
                Hotline: <a href={telHref(h.phone)}>{h.phone}</a>
              </p>
            ) : null}
            {h.ambulanceHotline ? (
              <p>
                Ambulance: <a href={telHref(h.ambulanceHotline)}>{h.ambulanceHotline}</a>
              </p>
            ) : null}
            {h.email ? (
              <p>
                <a href={`mailto:${h.email}`}>{h.email}</a>
              </p>
            ) : null}
          </address>
          <p className="ps-footer-note" lang="bn">
            রোগীর সকল তথ্য ভূমিকাভিত্তিক প্রবেশাধিকার ও এনক্রিপ্টেড সংযোগের মাধ্যমে সুরক্ষিত রাখা হয়।
          </p>
          <ul className="ps-tags">
            <li>Online Patient Services</li>
            <li>Role-based Access Control</li>
            <li>Encrypted Transport (HTTPS)</li>
          </ul>
        </div>
      </div>
      <div className="ps-footer-bottom">
        <div className="ps-container">
          © {new Date().getFullYear()} {shortName}. All rights reserved.
        </div>
      </div>
    </footer>
  );
}
