import { HOSPITAL_METADATA } from "../core/hospital";
import { BOOKING_STEPS, FACILITIES, HOME_DEPARTMENTS, TRUST_POINTS } from "./content";
import { ServiceCards } from "./ServiceCards";
import { FeaturedDoctorsWidget } from "./FeaturedDoctorsWidget";
import { LiveQueueWidget } from "./LiveQueueWidget";
import { telHref } from "./nav";
import { PublicLayout } from "./PublicLayout";

export default function HomePage() {
  const h = HOSPITAL_METADATA;
  return (
    <PublicLayout>
      <section className="ps-hero">
        <div className="ps-container ps-hero-grid">
          <div className="ps-hero-copy">
            <p className="ps-eyebrow ps-eyebrow-light" lang="bn">
              {h.banglaName}
            </p>
            <h1>Patient-first care. Trusted doctors. Modern diagnostics.</h1>
            <p className="ps-hero-bn" lang="bn">
              বিশেষজ্ঞ চিকিৎসক, আধুনিক ডায়াগনস্টিক ও ২৪ ঘণ্টা জরুরি সেবা — এক ছাদের নিচে।
            </p>
            <p className="ps-hero-text">
              Book your OPD serial online, follow the live token queue from home, and arrive when your turn is near.
            </p>
            <div className="ps-hero-actions">
              <a href="/appointment" className="ps-btn ps-btn-light ps-btn-lg">
                Book Appointment
              </a>
              <a href="/doctors" className="ps-btn ps-btn-ghost-light ps-btn-lg">
                Find a Doctor
              </a>
            </div>
          </div>
          <LiveQueueWidget />
        </div>
      </section>

      <section className="ps-section ps-emergency-band" aria-labelledby="ps-emergency-title">
        <div className="ps-container ps-emergency-row">
          <div>
            <p className="ps-eyebrow ps-eyebrow-danger">জরুরি বিভাগ সবসময় খোলা</p>
            <h2 id="ps-emergency-title">24/7 Emergency & Casualty Triage Care</h2>
            <p>
              Patients arriving at the emergency entrance are assessed at once and treated by priority — red for life-threatening conditions,
              yellow for urgent care and green for less serious problems — by duty doctors and nurses round the clock.
            </p>
          </div>
          <div className="ps-emergency-actions">
            {h.emergencyHotline ? (
              <a href={telHref(h.emergencyHotline)} className="ps-btn ps-btn-danger ps-btn-lg">
                Call Emergency: {h.emergencyHotline}
              </a>
            ) : null}
            {h.ambulanceHotline ? (
              <a href={telHref(h.ambulanceHotline)} className="ps-btn ps-btn-outline">
                Ambulance: {h.ambulanceHotline}
              </a>
            ) : null}
          </div>
        </div>
      </section>

      <section className="ps-section" aria-labelledby="ps-departments-title">
        <div className="ps-container">
          <div className="ps-section-head">
            <p className="ps-eyebrow">Specialties</p>
            <h2 id="ps-departments-title">Our Medical Departments</h2>
            <p lang="bn">প্রতিটি বিভাগে অভিজ্ঞ বিশেষজ্ঞ চিকিৎসকের নিয়মিত চেম্বার।</p>
          </div>
          <div className="ps-grid ps-grid-3">
            {HOME_DEPARTMENTS.map((d) => (
              <a key={d.name} className="ps-card ps-card-link" href={`/doctors?department=${d.slug}`}>
                <h3>{d.name}</h3>
                <p className="ps-bn-sub" lang="bn">
                  {d.bn}
                </p>
                <p className="ps-muted">{d.text}</p>
              </a>
            ))}
          </div>
        </div>
      </section>

      <section className="ps-section ps-section-alt" aria-labelledby="ps-services-title">
        <div className="ps-container">
          <div className="ps-section-head">
            <p className="ps-eyebrow">Care under one roof</p>
            <h2 id="ps-services-title">Hospital Services & Diagnostics</h2>
          </div>
          <div className="ps-grid ps-grid-3">
            <ServiceCards />
          </div>
          <p className="ps-section-foot">
            <a href="/services">See all services and indicative test prices →</a>
          </p>
        </div>
      </section>

      <FeaturedDoctorsWidget />

      <section className="ps-section ps-section-alt" aria-labelledby="ps-trust-title">
        <div className="ps-container">
          <div className="ps-section-head">
            <p className="ps-eyebrow">Why Velmora</p>
            <h2 id="ps-trust-title">Why Patients Trust Us</h2>
            <p lang="bn">রোগীর আস্থাই আমাদের সবচেয়ে বড় অর্জন।</p>
          </div>
          <div className="ps-grid ps-grid-4">
            {TRUST_POINTS.map((p) => (
              <article key={p.title} className="ps-card ps-card-accent">
                <h3>{p.title}</h3>
                <p className="ps-muted">{p.text}</p>
              </article>
            ))}
          </div>
        </div>
      </section>

      <section className="ps-section" aria-labelledby="ps-book-title">
        <div className="ps-container">
          <div className="ps-cta">
            <div>
              <h2 id="ps-book-title">Book Your Doctor Serial Online</h2>
              <p lang="bn">ঘরে বসেই সিরিয়াল নিন — টোকেন নম্বর ও প্রিন্টযোগ্য স্লিপ সঙ্গে সঙ্গে।</p>
              <p>Choose a doctor and a chamber session, and get your token number and printable slip instantly.</p>
            </div>
            <div className="ps-cta-actions">
              <a href="/appointment" className="ps-btn ps-btn-light ps-btn-lg">
                Book a Serial Now
              </a>
              <a href="/check-token" className="ps-btn ps-btn-ghost-light">
                Check Token Status
              </a>
            </div>
          </div>
        </div>
      </section>

      <section className="ps-section ps-section-alt" aria-labelledby="ps-facilities-title">
        <div className="ps-container">
          <div className="ps-section-head">
            <p className="ps-eyebrow">Infrastructure</p>
            <h2 id="ps-facilities-title">Our Inpatient & Diagnostic Facilities</h2>
          </div>
          <div className="ps-grid ps-grid-3">
            {FACILITIES.map((f) => (
              <article key={f.title} className="ps-card">
                <h3>{f.title}</h3>
                <p className="ps-bn-sub" lang="bn">
                  {f.bn}
                </p>
                <p className="ps-muted">{f.text}</p>
              </article>
            ))}
          </div>
        </div>
      </section>

      <section className="ps-section" aria-labelledby="ps-how-title">
        <div className="ps-container">
          <div className="ps-section-head">
            <p className="ps-eyebrow">Four simple steps</p>
            <h2 id="ps-how-title">How Online Appointment Works</h2>
          </div>
          <ol className="ps-how">
            {BOOKING_STEPS.map((s, i) => (
              <li key={s.title}>
                <span className="ps-how-number">{i + 1}</span>
                <h3>{s.title}</h3>
                <p className="ps-muted">{s.text}</p>
              </li>
            ))}
          </ol>
        </div>
      </section>

      <section className="ps-section ps-section-dark" aria-labelledby="ps-displays-title">
        <div className="ps-container ps-two-col">
          <div>
            <p className="ps-eyebrow ps-eyebrow-light">Lobby screens</p>
            <h2 id="ps-displays-title">Privacy-Protected Live Token Displays</h2>
            <p>
              The screens in our waiting halls show only token numbers, chamber rooms and doctors — never a patient's name or phone number.
              The same live queue is open to you on this website, so you can wait at home until your turn is near.
            </p>
            <p lang="bn">লবির ডিসপ্লেতে শুধু টোকেন নম্বর ও কক্ষ দেখানো হয় — রোগীর নাম বা ফোন নম্বর কখনো নয়।</p>
          </div>
          <div className="ps-display-preview" aria-hidden="true">
            <p className="ps-display-preview-label">NOW CALLING</p>
            <p className="ps-display-preview-token">#12</p>
            <p className="ps-display-preview-room">Room 204</p>
          </div>
        </div>
      </section>
    </PublicLayout>
  );
}
