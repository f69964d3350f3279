import { HOSPITAL_METADATA } from "../core/hospital";
import { telHref } from "./nav";
import { PageHero, PublicLayout } from "./PublicLayout";

const INFRASTRUCTURE = [
  "Specialist OPD chambers with a live token display in every waiting hall",
  "24/7 emergency with triage bays and a resuscitation area",
  "General wards, private cabins, ICU and CCU",
  "Modular operation theatres and a labour unit",
  "Automated pathology laboratory and digital imaging suite",
  "In-house pharmacy and round-the-clock ambulance service",
];

export default function AboutPage() {
  const h = HOSPITAL_METADATA;
  return (
    <PublicLayout>
      <PageHero eyebrow={h.name} title="Compassionate Care, Clinical Excellence" subtitle="আন্তরিক সেবা, নির্ভরযোগ্য চিকিৎসা — প্রতিটি পরিবারের জন্য।" />
      <section className="ps-section">
        <div className="ps-container ps-grid ps-grid-3">
          <article className="ps-card ps-card-accent">
            <h2>Our Mission</h2>
            <p>
              To give every patient who comes through our doors safe, respectful and evidence-based care at a fair cost, whatever their means.
            </p>
          </article>
          <article className="ps-card ps-card-accent">
            <h2>Our Vision</h2>
            <p>To be the hospital families in our community trust first — for an emergency at night as much as for a routine check-up.</p>
          </article>
          <article className="ps-card ps-card-accent">
            <h2>Clinical Governance</h2>
            <p>
              Registered specialists, written clinical protocols, regular audit of outcomes and infection control, and a patient relations desk
              that answers every complaint.
            </p>
          </article>
        </div>
      </section>
      <section className="ps-section ps-section-alt">
        <div className="ps-container">
          <div className="ps-section-head">
            <h2>Hospital Infrastructure</h2>
          </div>
          <ul className="ps-ticks ps-ticks-columns">
            {INFRASTRUCTURE.map((x) => (
              <li key={x}>{x}</li>
            ))}
          </ul>
        </div>
      </section>
      <section className="ps-section" lang="bn">
        <div className="ps-container ps-two-col">
          <article className="ps-card">
            <h2>ডিজিটাল হাসপাতাল ব্যবস্থাপনা</h2>
            <p>
              রোগী নিবন্ধন থেকে শুরু করে পরামর্শ, পরীক্ষা, বিলিং ও ছাড়পত্র — সবকিছু একটি সুরক্ষিত ক্লাউড প্ল্যাটফর্মে পরিচালিত হয়। প্রত্যেক কর্মী
              শুধু তার দায়িত্বের তথ্যই দেখতে পান, এবং প্রতিটি পরিবর্তন অডিট লগে লিপিবদ্ধ থাকে। সার্ভারের সাথে সকল যোগাযোগ এনক্রিপ্টেড।
            </p>
          </article>
          <article className="ps-card">
            <h2>অবস্থান ও যোগাযোগ</h2>
            <p>{h.address}</p>
            <p lang="en">{h.externalDirectoryAddress}</p>
            {h.phone ? (
              <p>
                অভ্যর্থনা: <a href={telHref(h.phone)}>{h.phone}</a>
              </p>
            ) : null}
            {h.emergencyHotline ? (
              <p>
                জরুরি: <a href={telHref(h.emergencyHotline)}>{h.emergencyHotline}</a>
              </p>
            ) : null}
            {h.email ? (
              <p>
                ই-মেইল: <a href={`mailto:${h.email}`}>{h.email}</a>
              </p>
            ) : null}
            <p className="ps-small" lang="en">
              DGHS Facility ID: {h.dghsFacilityId} · {h.dghsRegisteredName}
            </p>
          </article>
        </div>
      </section>
    </PublicLayout>
  );
}
