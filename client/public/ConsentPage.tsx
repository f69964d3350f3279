import { LegalPage } from "./LegalPage";

const CATEGORIES = [
  { name: "Treatment and care", basis: "Needed to treat you", optional: false },
  { name: "Billing and insurance claims", basis: "Needed to charge and claim correctly", optional: false },
  { name: "Legal and public-health reporting", basis: "Required by law", optional: false },
  { name: "Appointment and report reminders by SMS", basis: "Your consent", optional: true },
  { name: "Anonymised quality and research statistics", basis: "Your consent", optional: true },
];

export default function ConsentPage() {
  return (
    <LegalPage
      title="Patient Data Consent Portal & Privacy Choices"
      subtitle="আপনার তথ্য কীভাবে ব্যবহৃত হবে, সে সিদ্ধান্ত আপনার।"
      updated="1 December 2026"
    >
      <h2>Consent Principles</h2>
      <ul>
        <li>We use your data for your care, and for other purposes only with a legal basis or your consent.</li>
        <li>Consent is asked in plain words, in Bengali or English, and is never a condition of treatment.</li>
        <li>Optional consent can be withdrawn at any time without affecting your care.</li>
      </ul>
      <h2>Processing Categories</h2>
      <div className="ps-table-wrap">
        <table className="ps-table">
          <thead>
            <tr>
              <th scope="col">Purpose</th>
              <th scope="col">Basis</th>
              <th scope="col">Optional</th>
            </tr>
          </thead>
          <tbody>
            {CATEGORIES.map((c) => (
              <tr key={c.name}>
                <td>{c.name}</td>
                <td>{c.basis}</td>
                <td>{c.optional ? "Yes" : "No"}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <h2>How to Update or Revoke Optional Consent</h2>
      <p>
        Tell the reception desk or the patient relations desk, or write to us through the <a href="/contact">contact form</a> with the patient's
        name and patient ID code. The change is recorded against your record and takes effect at once.
      </p>
      <p lang="bn">ঐচ্ছিক সম্মতি পরিবর্তন বা প্রত্যাহার করতে অভ্যর্থনা ডেস্কে যোগাযোগ করুন।</p>
    </LegalPage>
  );
}
