import { HOSPITAL_METADATA } from "../core/hospital";
import { LegalPage } from "./LegalPage";
import { telHref } from "./nav";

// Section numbers of the national personal data protection act, kept in one place so the
// hospital's legal desk can correct them against the enacted text.
const DATA_RIGHTS = [
  { right: "Right to be informed", section: "Section 6", text: "Know what personal and health data we hold about you and why." },
  { right: "Right of access", section: "Section 7", text: "Receive a copy of your records, prescriptions and reports." },
  { right: "Right to correction", section: "Section 8", text: "Have inaccurate or incomplete details corrected." },
  { right: "Right to erasure", section: "Section 9", text: "Ask for data to be erased where the law does not require us to keep it." },
  { right: "Right to restrict processing", section: "Section 10", text: "Limit how your data is used while a request is considered." },
  { right: "Right to data portability", section: "Section 11", text: "Receive your data in a common format to take to another provider." },
  { right: "Right to object and withdraw consent", section: "Section 12", text: "Withdraw optional consent, such as reminders, at any time." },
];

export default function PrivacyPage() {
  const h = HOSPITAL_METADATA;
  return (
    <LegalPage title="Privacy Policy & Data Security" subtitle="আপনার তথ্যের গোপনীয়তা ও নিরাপত্তা আমাদের দায়িত্ব।" updated="1 December 2026">
      <h2>1. Overview & Scope</h2>
      <p>
        This policy explains how {h.name} collects, uses, stores and protects the personal and health information of patients, visitors and
        website users — at the reception desk, in our clinical departments, on this website and on the lobby displays.
      </p>
      <h2>2. Technical & Organizational Safeguards</h2>
      <ul>
        <li>All connections between browsers, workstations and our servers are encrypted.</li>
        <li>Passwords are stored only as strong one-way hashes; staff accounts can use a second sign-in factor.</li>
        <li>Each organisation's records are separated in the database itself, not only in the software.</li>
        <li>Lobby displays and the public token pages show token numbers, rooms and doctors — never a patient's name or phone number.</li>
        <li>Backups are encrypted and access to servers is restricted to named administrators.</li>
      </ul>
      <h2>3. Patient Data Rights</h2>
      <p>Under the national personal data protection act you have the following rights over your data:</p>
      <ol className="ps-rights">
        {DATA_RIGHTS.map((r) => (
          <li key={r.right}>
            <strong>{r.right}</strong> <span className="ps-small">({r.section})</span> — {r.text}
          </li>
        ))}
      </ol>
      <h2>4. Role-Based Access Controls & System Auditing</h2>
      <p>
        Staff see only what their role needs: a receptionist cannot open laboratory results, and a pharmacist cannot change a bill. Every
        creation, change and deletion of a record is written to an audit trail with the user, time and workstation, and the trail is reviewed.
      </p>
      <h2>5. Privacy Inquiries & Patient Relations Contact</h2>
      <p>
        To exercise a right or raise a concern, contact our patient relations desk
        {h.phone ? (
          <>
            {" "}
            at <a href={telHref(h.phone)}>{h.phone}</a>
          </>
        ) : null}
        {h.email ? (
          <>
            {" "}
            or <a href={`mailto:${h.email}`}>{h.email}</a>
          </>
        ) : null}
        , or use the <a href="/contact">contact form</a>. We answer within 30 days.
      </p>
    </LegalPage>
  );
}
