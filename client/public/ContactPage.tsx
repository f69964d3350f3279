import { useRef, useState, type FormEvent } from "react";
import { HOSPITAL_METADATA } from "../core/hospital";
import { Alert, Spinner, TextAreaField, TextField } from "../core/ui";
import { submitContactInquiryAction } from "./api";
import { telHref } from "./nav";
import { PageHero, PublicLayout } from "./PublicLayout";

const NETWORK_ERROR =
  "নেটওয়ার্ক ত্রুটি: মেসেজ পাঠানো সম্ভব হয়নি। দয়া করে ইন্টারনেট সংযোগ পরীক্ষা করুন অথবা সরাসরি হটলাইনে কল করুন। (Network error. Please call our hotline.)";

const EMPTY = { name: "", phone: "", email: "", subject: "", message: "" };

function ContactDesk() {
  const h = HOSPITAL_METADATA;
  const anyLine = Boolean(h.address || h.phone || h.emergencyHotline || h.email);
  return (
    <aside className="ps-stack">
      <section className="ps-card">
        <h2>Hospital Contact Desk</h2>
        {anyLine ? (
          <dl className="ps-contact-lines">
            {h.address ? (
              <div>
                <dt>Physical Address</dt>
                <dd lang="bn">
                  {h.address}
                  <br />
                  <span lang="en">{h.normalizedAddress}</span>
                </dd>
              </div>
            ) : null}
            {h.phone ? (
              <div>
                <dt>Reception & Information</dt>
                <dd>
                  <a href={telHref(h.phone)}>{h.phone}</a>
                </dd>
              </div>
            ) : null}
            {h.emergencyHotline ? (
              <div>
                <dt>Emergency & Ambulance Hotline</dt>
                <dd>
                  <a href={telHref(h.emergencyHotline)}>{h.emergencyHotline}</a>
                  {h.ambulanceHotline ? (
                    <>
                      <br />
                      Ambulance: <a href={telHref(h.ambulanceHotline)}>{h.ambulanceHotline}</a>
                    </>
                  ) : null}
                </dd>
              </div>
            ) : null}
            {h.email ? (
              <div>
                <dt>Official Inquiries</dt>
                <dd>
                  <a href={`mailto:${h.email}`}>{h.email}</a>
                </dd>
              </div>
            ) : null}
          </dl>
        ) : (
          <p>Direct helpline numbers are temporarily updating. Please submit your inquiry through the form.</p>
        )}
      </section>
      <section className="ps-card">
        <h2>Service Hours</h2>
        <p>
          <strong>Emergency & Diagnostic Services:</strong> Available for Inpatient & Triage Care
        </p>
        <p>
          <strong>Specialist OPD:</strong> Per doctor chamber visiting schedule
        </p>
      </section>
      <section className="ps-card ps-card-dark" lang="bn">
        <div className="ps-row">
          <h2>ডিজিটাল সেবা ও সুরক্ষা</h2>
          <span className="ps-badge ps-badge-light" lang="en">
            Cloud Platform
          </span>
        </div>
        <p>আপনার তথ্য শুধুমাত্র অনুমোদিত কর্মীরা তাদের দায়িত্ব অনুযায়ী দেখতে পারেন, এবং প্রতিটি প্রবেশ ও পরিবর্তন অডিট লগে সংরক্ষিত থাকে।</p>
      </section>
    </aside>
  );
}

export default function ContactPage() {
  const [fields, setFields] = useState(EMPTY);
  const [sending, setSending] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState("");
  const busy = useRef(false);
  const set = (key: keyof typeof EMPTY) => (e: { target: { value: string } }) => setFields((f) => ({ ...f, [key]: e.target.value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (busy.current) return;
    busy.current = true;
    setSending(true);
    setError("");
    try {
      const r = await submitContactInquiryAction({
        name: fields.name.trim(),
        phone: fields.phone.trim(),
        email: fields.email.trim(),
        subject: fields.subject.trim(),
        message: fields.message.trim(),
      });
      if (r.success) setSent(true);
      else setError(r.error || "Failed to submit enquiry. Please try again or call our hotline.");
    } catch {
      setError(NETWORK_ERROR);
    } finally {
      busy.current = false;
      setSending(false);
    }
  };

  const again = () => {
    setFields(EMPTY);
    setSent(false);
    setError("");
  };

  return (
    <PublicLayout>
      <PageHero eyebrow="Contact" title="Contact Velmora Hospital" subtitle="যোগাযোগ — reception, emergency and patient relations." />
      <section className="ps-section ps-section-tight">
        <div className="ps-container ps-contact-grid">
          <ContactDesk />
          <section className="ps-card">
            <h2>Send Us an Online Inquiry</h2>
            <p className="ps-muted">Have questions about doctors, lab reports, or hospital services? Leave a message.</p>
            {sent ? (
              <div className="ps-state-box ps-state-success" role="status">
                <h3>Message Received Successfully</h3>
                <p>Thank you. Our patient relations desk has recorded your message and will get back to you shortly.</p>
                <button type="button" className="ps-btn ps-btn-primary" onClick={again}>
                  Send Another Message
                </button>
              </div>
            ) : (
              <form className="ps-stack" onSubmit={submit}>
                {error ? <Alert tone="danger">{error}</Alert> : null}
                <TextField label="Your Full Name" required maxLength={120} placeholder="e.g. Abdul Karim" value={fields.name} onChange={set("name")} />
                <TextField
                  label="Contact Phone Number (BD)"
                  required
                  type="tel"
                  maxLength={15}
                  placeholder="017XXXXXXXX"
                  value={fields.phone}
                  onChange={set("phone")}
                />
                <TextField
                  label="Email Address (Optional)"
                  type="email"
                  maxLength={150}
                  placeholder="name@example.com"
                  value={fields.email}
                  onChange={set("email")}
                />
                <TextField
                  label="Subject"
                  required
                  maxLength={150}
                  placeholder="e.g. Doctor Availability / Lab Report Inquiry"
                  value={fields.subject}
                  onChange={set("subject")}
                />
                <TextAreaField
                  label="Your Message / Inquiry"
                  required
                  minLength={10}
                  maxLength={2000}
                  rows={6}
                  placeholder="Write your detailed medical inquiry or feedback (minimum 10 characters)..."
                  value={fields.message}
                  onChange={set("message")}
                  hint={`${fields.message.length} / 2000`}
                />
                <button type="submit" className="ps-btn ps-btn-primary ps-btn-block" disabled={sending}>
                  {sending ? (
                    <>
                      <Spinner size="sm" /> Sending Message...
                    </>
                  ) : (
                    "Submit Inquiry"
                  )}
                </button>
              </form>
            )}
          </section>
        </div>
      </section>
    </PublicLayout>
  );
}
