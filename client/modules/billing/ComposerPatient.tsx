import type { KeyboardEvent } from "react";
import type { PatientRow } from "../patients/types";

export interface PatientSearchView {
  text: string;
  results: PatientRow[];
  searching: boolean;
  message: string;
}

function ageText(age: number | null | undefined): string {
  if (age === 0) return "০ বছর (নবজাতক/শিশু)";
  return age === null || age === undefined ? "" : `${age} বছর`;
}

export function ComposerPatient({ patient, search, onType, onLookup, onPick, onChange }: {
  patient: PatientRow | null;
  search: PatientSearchView;
  onType: (text: string) => void;
  onLookup: () => void;
  onPick: (p: PatientRow) => void;
  onChange: () => void;
}) {
  const enter = (e: KeyboardEvent) => {
    if (e.key !== "Enter") return;
    e.preventDefault();
    onLookup();
  };
  return (
    <section className="ic-box" aria-label="Patient">
      <h3 className="ic-heading">রোগী অনুসন্ধান ও নির্বাচন (Select Patient) *</h3>
      {patient ? (
        <div className="ic-patient-card">
          <div>
            <strong>{patient.full_name}</strong>
            <p>
              কোড: {patient.patient_code} • {patient.gender ?? ""} • {patient.phone ?? ""}
            </p>
            {patient.address ? <p>ঠিকানা: {patient.address}</p> : null}
            <p>
              {patient.age !== null && patient.age !== undefined ? `বয়স: ${ageText(patient.age)}` : null}
              {patient.blood_group && patient.blood_group !== "UNKNOWN" ? ` • রক্ত: [${patient.blood_group}]` : null}
            </p>
          </div>
          <div className="ic-patient-side">
            <span className="ic-chosen"> নির্বাচিত</span>
            <button type="button" className="ic-link" onClick={onChange}>
              পরিবর্তন করুন (Change)
            </button>
          </div>
        </div>
      ) : (
        <>
          <div className="ic-search" role="search">
            <input
              className="vh-input"
              aria-label="Patient search"
              placeholder="রোগীর কোড (VH-010104), নাম, মোবাইল, বা UUID দিয়ে খুঁজুন..."
              value={search.text}
              onChange={(e) => onType(e.target.value)}
              onKeyDown={enter}
            />
            <button type="button" className="vh-btn vh-btn-primary vh-btn-md" onClick={onLookup}>
              খুঁজুন
            </button>
          </div>
          {search.searching ? <p className="ic-hint">রোগী খোঁজা হচ্ছে...</p> : null}
          {search.message ? <p className="ic-message">{search.message}</p> : null}
          {search.results.length > 0 ? (
            <ul className="ic-results">
              {search.results.map((p) => (
                <li key={p.id}>
                  <span>
                    <strong>{p.full_name}</strong>
                    <span className="ic-hint">
                      {" "}
                      কোড: {p.patient_code || p.registration_serial || ""} • 📱 {p.phone ?? ""}
                    </span>
                  </span>
                  <button type="button" className="vh-btn vh-btn-secondary vh-btn-sm" onClick={() => onPick(p)}>
                    নির্বাচন করুন
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
        </>
      )}
    </section>
  );
}

export function DemographicsBox({ address, age, saving, onAddress, onAge, onSave }: {
  address: string;
  age: string;
  saving: boolean;
  onAddress: (v: string) => void;
  onAge: (v: string) => void;
  onSave: () => void;
}) {
  return (
    <section className="ic-box ic-warn" aria-label="Address and age">
      <p className="ic-heading">বিলিংয়ের জন্য রোগীর পূর্ণাঙ্গ ঠিকানা ও বয়স আবশ্যক (Address &amp; Age Required):</p>
      <div className="ic-two">
        <label className="vh-field">
          <span className="vh-label">ঠিকানা / গ্রাম / এলাকা *</span>
          <input className="vh-input" placeholder="ঠিকানা (গ্রাম/পোস্ট/থানা)..." value={address} onChange={(e) => onAddress(e.target.value)} />
        </label>
        <label className="vh-field">
          <span className="vh-label">বয়স (বছর) *</span>
          <input className="vh-input" type="number" min={0} max={125} step={1} value={age} onChange={(e) => onAge(e.target.value)} />
        </label>
      </div>
      <button type="button" className="vh-btn vh-btn-secondary vh-btn-sm" disabled={saving} onClick={onSave}>
        {saving ? "সংরক্ষণ হচ্ছে..." : "প্রোফাইলে সংরক্ষণ করুন"}
      </button>
    </section>
  );
}
