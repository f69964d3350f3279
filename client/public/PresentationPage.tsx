import { useEffect, useState } from "react";
import { APP_VERSION, HOSPITAL_METADATA } from "../core/hospital";
import "./public.css";

// The staff training presentation: a few slides on how the system is used, shown one at a time
// (arrow keys or the buttons) and printed as a handout.

interface Slide {
  title: string;
  bangla: string;
  points: string[];
}

const SLIDES: Slide[] = [
  {
    title: "Velmora Hospital Management System",
    bangla: "ভেলমোরা হাসপাতাল ম্যানেজমেন্ট সিস্টেম — স্টাফ প্রশিক্ষণ",
    points: [
      "One system for the front desk, doctors, nurses, the laboratory, pharmacy, cashiers, accounts and HR.",
      "The same pages in the desktop window and in any browser on the hospital network.",
      "Every change is kept in the audit trail with who made it and when.",
    ],
  },
  {
    title: "Signing in safely",
    bangla: "নিরাপদ লগইন",
    points: [
      "Accounts are made by administrators; a temporary password must be changed at the first sign-in.",
      "Add an authenticator app under Settings › Account Security: administrators then sign in with a 6-digit code too.",
      "Forgot the password? “Forgot password” mails a link that opens in any browser, also when asked from the desktop window.",
      "A suspended account is signed out everywhere at its next click.",
    ],
  },
  {
    title: "The road of an outpatient",
    bangla: "বহির্বিভাগ রোগীর ধাপসমূহ",
    points: [
      "Reception registers the patient (duplicates are checked by NID and phone) or finds the existing record.",
      "The desk issues a serial token for a doctor; the lobby board calls it with a chime.",
      "In the OPD console the doctor seats the patient, records vitals and notes, and completes the consultation.",
      "The prescription is written on the pad and printed on A4.",
    ],
  },
  {
    title: "Patient 360 and the intake file",
    bangla: "রোগীর পূর্ণাঙ্গ রেকর্ড",
    points: [
      "Patient 360 shows demographics, visits, vitals, diagnoses, notes, tokens and prescriptions with one lifelong timeline.",
      "The intake file summarises registration, concessions, the latest encounter and recent diagnoses; both print.",
      "Each section shows only what your role may see.",
    ],
  },
  {
    title: "Roles and permissions",
    bangla: "রোল ও অনুমতি",
    points: [
      "Each staff member works under a role: receptionist, doctor, nurse, lab technologist, pharmacist, accountant, HR, administrators.",
      "The role matrix under Settings shows what each role may do; the super administrator grants and revokes further keys.",
      "A changed grant reaches signed-in colleagues within 30 seconds.",
    ],
  },
  {
    title: "Getting help",
    bangla: "সহায়তা",
    points: [
      "A red “offline” bar means the network is down: nothing clinical or financial is saved until it returns.",
      "Messages in red say what to do next; keep the screen and call the IT desk when in doubt.",
      `Hospital contacts: ${HOSPITAL_METADATA.phone} · ${HOSPITAL_METADATA.email}`,
    ],
  },
];

export default function PresentationPage() {
  const [index, setIndex] = useState(0);
  const go = (step: number) => setIndex((i) => Math.min(SLIDES.length - 1, Math.max(0, i + step)));
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "ArrowRight" || e.key === "PageDown" || e.key === " ") go(1);
      if (e.key === "ArrowLeft" || e.key === "PageUp") go(-1);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  const slide = SLIDES[index]!;
  return (
    <main className="ps-deck">
      <header className="ps-deck-head">
        <span>
          {HOSPITAL_METADATA.name} · VHMS {APP_VERSION}
        </span>
        <span>
          {index + 1} / {SLIDES.length}
        </span>
      </header>
      {SLIDES.map((s, i) => (
        <section key={s.title} className={i === index ? "ps-slide ps-slide-current" : "ps-slide"} aria-hidden={i !== index}>
          <h1>{s.title}</h1>
          <p className="ps-slide-bangla" lang="bn">
            {s.bangla}
          </p>
          <ul>
            {s.points.map((p) => (
              <li key={p}>{p}</li>
            ))}
          </ul>
        </section>
      ))}
      <nav className="ps-deck-nav" aria-label="Slides">
        <button type="button" className="ps-btn ps-btn-outline" onClick={() => go(-1)} disabled={index === 0}>
          ← Previous
        </button>
        <button type="button" className="ps-btn ps-btn-outline" onClick={() => window.print()}>
          Print handout
        </button>
        <button type="button" className="ps-btn ps-btn-primary" onClick={() => go(1)} disabled={index === SLIDES.length - 1}>
          Next →
        </button>
      </nav>
      <p className="ps-muted ps-small">{slide.title}</p>
    </main>
  );
}
