import { useCallback, useEffect, useState, type ReactNode } from "react";
import { getDhakaDateString } from "../../core/dhaka";
import { calculateAgeFromDOB, formatCurrencyBDT, formatDateBDT } from "../../core/format";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { Alert, Badge, Button, Dialog, Spinner } from "../../core/ui";
import { getPatientIntakeDossier } from "./api";
import { Facts } from "./ClinicalRecordViews";
import { EditPatientModal } from "./EditPatientModal";
import { dossierAdmissionCards } from "./dossier-admission-cards";
import { cardsFor, sectionState } from "./record-cards";
import { RecordCardBody } from "./RecordCardBody";
import { registeredRecordCards } from "./registered-cards";
import type { IntakeDossier, PatientRow } from "./types";
import "./patients.css";

export interface PatientIntakeDossierModalProps {
  isOpen: boolean;
  onClose: () => void;
  patientId: string | null;
  onPatientUpdated?: (patient: PatientRow) => void;
}

const NOT_STATED = "উল্লেখ নেই";
const NOT_ON_FILE = "সংরক্ষিত নেই";
const or = (value: string | number | null | undefined, fallback: string) => (value === null || value === undefined || value === "" ? fallback : String(value));

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="pt-dossier-section">
      <h3 className="pt-section">{title}</h3>
      {children}
    </section>
  );
}

function vitalsLine(v: Record<string, unknown>): string {
  const part = (key: string, label: string, unit: string) => (v[key] === null || v[key] === undefined ? null : `${label} ${String(v[key])}${unit}`);
  const bp = v.systolic_bp ? `BP ${String(v.systolic_bp)}/${or(v.diastolic_bp as number | null, "—")} mmHg` : null;
  return [bp, part("pulse_rate", "Pulse", " bpm"), part("temperature_c", "Temp", " °C"), part("spo2_pct", "SpO2", "%"), part("weight_kg", "Weight", " kg")]
    .filter(Boolean)
    .join(" · ");
}

function DossierBody({ dossier: d }: { dossier: IntakeDossier }) {
  const p = d.patient;
  const c = d.concession;
  const opd = d.latestOpdEncounter;
  const discount =
    c && c.admission_discount_percentage > 0
      ? `${c.admission_discount_percentage}% — ${or(c.admission_discount_reason, NOT_STATED)}`
      : c && c.admission_discount_amount > 0
        ? `${formatCurrencyBDT(c.admission_discount_amount)} — ${or(c.admission_discount_reason, NOT_STATED)}`
        : "কোনো ছাড় কার্যকর হয়নি";
  const stay = d.latestIpdAdmission as { referral_agent?: { full_name?: string; agent_code?: string } | null } | null | undefined;
  const agent = stay?.referral_agent;
  return (
    <div className="vh-stack">
      <Section title="১. ব্যক্তিগত বিবরণ ও পরিচয়পত্র (Demographics & Identification)">
        <Facts
          items={[
            ["নাম (Name)", p.full_name],
            ["রোগী কোড (Patient Code)", or(d.registrationDetails.patientCode, "N/A")],
            ["রেজিস্ট্রেশন সিরিয়াল (Registration Serial)", or(d.registrationDetails.registrationSerial, "N/A")],
            ["নিবন্ধনের তারিখ (Registered)", formatDateBDT(d.registrationDetails.registeredAt)],
            ["লিঙ্গ (Gender)", or(p.gender, NOT_STATED)],
            ["বয়স / জন্মতারিখ (Age / DOB)", p.dob ? `${calculateAgeFromDOB(p.dob)} বছর · ${formatDateBDT(p.dob)}` : p.age ? `${p.age} বছর` : NOT_STATED],
            ["রক্তের গ্রুপ (Blood Group)", or(p.blood_group === "UNKNOWN" ? null : p.blood_group, NOT_STATED)],
            ["মোবাইল (Phone)", or(p.phone, NOT_STATED)],
            ["NID / জন্ম নিবন্ধন", or(p.nid_or_birth_cert, NOT_ON_FILE)],
            ["ঠিকানা (Address)", or(p.address, "ঠিকানা উল্লেখ নেই")],
            ["জরুরি যোগাযোগ (Emergency Contact)", p.emergency_contact_name ? `${p.emergency_contact_name} (${or(p.emergency_contact_relation, "Guardian")}) ${or(p.emergency_contact_phone, "")}` : NOT_STATED],
          ]}
        />
      </Section>
      <Section title="২. দ্বিমুখী কমিশন ও ছাড়ের তথ্য (Dual Concession & Commission Ledger)">
        <Facts
          items={[
            ["রোগীর ছাড় (Patient Concession)", discount],
            ["রেফারেল এজেন্ট (Referral Agent)", agent?.full_name ? `${agent.full_name} (${or(agent.agent_code, "N/A")})` : c?.referral_agent_id ? "রেফারেল এজেন্ট সংযুক্ত (Agent on file)" : "সরাসরি রোগী (No Referral)"],
            ["এপিসোড (Episode)", or(c?.episode_number, "N/A")],
          ]}
        />
        <p className="pt-row-meta">* নিয়ম: রোগীর ছাড় দেওয়ার পর অবশিষ্ট নিট টাকার ওপর কমিশন কার্যকর।</p>
      </Section>
      {dossierAdmissionCards.map((card) => (
        <Section key={card.section} title={card.label(d[card.section])}>
          {sectionState(d, card.section).kind === "absent" ? <p className="vh-muted">{NOT_ON_FILE}</p> : <RecordCardBody card={card} answer={d} patient={p} />}
        </Section>
      ))}
      <Section title="বহির্বিভাগ ভিজিট ও সর্বশেষ ভাইটাল (Latest OPD Encounter & Vitals)">
        {opd ? (
          <Facts
            items={[
              ["ভিজিট (Visit)", `${opd.visit_number} · ${formatDateBDT(opd.admitted_at)}`],
              ["অবস্থা (Status)", opd.status],
              ["প্রধান অভিযোগ (Complaint)", or(opd.chief_complaint, NOT_STATED)],
              ["ডাক্তার (Doctor)", or(opd.doctor_name, NOT_STATED)],
              ["বিভাগ (Department)", or(opd.department_name, NOT_STATED)],
            ]}
          />
        ) : (
          <p className="vh-muted">{NOT_ON_FILE}</p>
        )}
        <p>
          <strong>ভাইটাল (Vitals): </strong>
          {d.latestVitals ? `${vitalsLine(d.latestVitals)} (${formatDateBDT(d.latestVitals.recorded_at as string)})` : NOT_ON_FILE}
        </p>
      </Section>
      <Section title="সাম্প্রতিক রোগনির্ণয় (Recent Diagnoses)">
        {d.recentDiagnoses.length ? (
          <ul className="pt-timeline">
            {d.recentDiagnoses.map((x) => (
              <li key={x.id} className="pt-event">
                <strong>{x.diagnosis_name}</strong> <span className="pt-row-meta">{x.diagnosis_type}</span>
                {x.icd_code ? <span className="pt-row-meta"> · ICD: {x.icd_code}</span> : null}
                <div className="pt-row-meta">{formatDateBDT(x.recorded_at)}</div>
              </li>
            ))}
          </ul>
        ) : (
          <p className="vh-muted">{NOT_ON_FILE}</p>
        )}
      </Section>
      {cardsFor(registeredRecordCards, "dossier", d).map((card) => (
        <Section key={card.section} title={card.label(d[card.section])}>
          <RecordCardBody card={card} answer={d} patient={p} />
        </Section>
      ))}
    </div>
  );
}

export function PatientIntakeDossierModal({ isOpen, onClose, patientId, onPatientUpdated }: PatientIntakeDossierModalProps) {
  const [dossier, setDossier] = useState<IntakeDossier | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [editing, setEditing] = useState(false);

  const load = useCallback(async () => {
    if (!patientId) return;
    setLoading(true);
    setError(null);
    try {
      const r = await getPatientIntakeDossier(patientId);
      if (r.success) setDossier(r.data);
      else setError(r.error || "রেজিস্ট্রেশন ফাইল লোড করা সম্ভব হয়নি। (Failed to load intake dossier)");
    } catch {
      setError("রেজিস্ট্রেশন ফাইল লোড করা সম্ভব হয়নি। (Failed to load intake dossier)");
    } finally {
      setLoading(false);
    }
  }, [patientId]);

  useEffect(() => {
    if (!isOpen) return;
    setDossier(null);
    void load();
  }, [isOpen, load]);

  const updated = (p: PatientRow) => {
    setDossier((d) => (d ? { ...d, patient: p } : d));
    onPatientUpdated?.(p);
  };

  return (
    <>
      <Dialog
        isOpen={isOpen && !editing}
        size="lg"
        title={
          <>
            রোগীর ভর্তি ও রেজিস্ট্রেশন ফাইল (Patient Registration & Intake File){" "}
            <Badge tone="primary">{dossier?.patient.patient_code || "VH-PATIENT"}</Badge>
          </>
        }
        onClose={onClose}
        footer={
          <>
            <Button variant="secondary" onClick={() => window.print()} disabled={!dossier}>
              প্রিন্ট (Print)
            </Button>
            <Button variant="secondary" onClick={() => setEditing(true)} disabled={!dossier}>
              তথ্য সংশোধন (Edit)
            </Button>
            <Button onClick={onClose}>বন্ধ করুন (Close)</Button>
          </>
        }
      >
        <div className="pt-dossier">
          {loading ? (
            <Spinner label="রেজিস্ট্রেশন ও ইনটেক ফাইল লোড হচ্ছে... (Loading complete patient dossier...)" />
          ) : error ? (
            <Alert>
              <p>{error}</p>
              <Button size="sm" onClick={() => void load()}>
                আবার চেষ্টা করুন (Retry)
              </Button>
            </Alert>
          ) : dossier ? (
            <>
              <div className="vh-print-only">
                <HospitalPrintHeader documentTitle="PATIENT REGISTRATION & INTAKE FILE" documentNumber={dossier.patient.patient_code} dateStr={getDhakaDateString()} />
              </div>
              <DossierBody dossier={dossier} />
              <div className="vh-print-only">
                <HospitalPrintFooter />
              </div>
            </>
          ) : null}
        </div>
      </Dialog>
      <EditPatientModal isOpen={editing} onClose={() => setEditing(false)} patient={dossier?.patient ?? null} onSuccess={updated} />
    </>
  );
}
