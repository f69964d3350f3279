import { getDhakaDateString } from "../../core/dhaka";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { MEAL_INSTRUCTION } from "./prescription-form";
import type { Prescription } from "./types";

const MEAL_BANGLA: Record<string, string> = { "After meal": "খাবারের পরে", "Before meal": "খাবারের আগে" };

function Bn({ children }: { children: string }) {
  return (
    <span className="op-bn" lang="bn">
      {" "}
      ({children})
    </span>
  );
}

// The A4 medical pad: on screen as a sheet, and the only thing printed from the page.
export function PrescriptionPad({ prescription: p }: { prescription: Prescription }) {
  const doctor = p.doctor;
  const patient = p.patient;
  return (
    <article className="op-pad" aria-label="Prescription pad">
      <HospitalPrintHeader documentTitle="MEDICAL PRESCRIPTION" documentNumber={p.prescription_number} dateStr={getDhakaDateString(p.created_at)} />
      <div className="op-pad-parties">
        <div>
          <p>
            <strong>{doctor?.full_name || "Doctor"}</strong>
          </p>
          <p>
            {doctor?.designation} • {doctor?.degrees}
          </p>
          <p>
            BMDC Reg: {doctor?.bmdc_reg_number} • Room: {doctor?.room_number}
          </p>
        </div>
        <div>
          <p>
            Patient: <strong>{patient?.full_name}</strong>
          </p>
          <p>
            Code: {patient?.patient_code} • {patient?.gender} • Phone: {patient?.phone}
          </p>
        </div>
      </div>
      <div className="op-pad-body">
        <div className="op-pad-left">
          {p.chief_complaints ? (
            <section>
              <h3>
                Chief Complaints:<Bn>প্রধান অভিযোগ</Bn>
              </h3>
              <p className="op-pre">{p.chief_complaints}</p>
            </section>
          ) : null}
          {p.clinical_findings ? (
            <section>
              <h3>
                Clinical Findings:<Bn>পরীক্ষার ফলাফল</Bn>
              </h3>
              <p className="op-pre">{p.clinical_findings}</p>
            </section>
          ) : null}
          <section>
            <h3>
              Clinical Diagnosis:<Bn>রোগ নির্ণয়</Bn>
            </h3>
            <p className="op-diagnosis op-pre">{p.diagnosis}</p>
          </section>
        </div>
        <div>
          <p>
            <span className="op-rx-sign" aria-label="Rx">
              ℞
            </span>
            <Bn>ব্যবস্থাপত্র</Bn>
          </p>
          <ol className="op-pad-items">
            {p.items.map((item, i) => {
              const meal = item.meal_instruction || MEAL_INSTRUCTION;
              return (
                <li key={item.id}>
                  <div className="op-pad-item-head">
                    <span>
                      {i + 1}. {item.medicine_name}
                      {item.generic_name ? ` (${item.generic_name})` : ""}
                    </span>
                    <span className="op-dosage">{item.dosage_pattern}</span>
                  </div>
                  <p className="op-pad-item-meta">
                    {meal}
                    {MEAL_BANGLA[meal] ? <Bn>{MEAL_BANGLA[meal]}</Bn> : null} • Duration: {item.duration}
                    {item.special_notes ? ` • ${item.special_notes}` : ""}
                  </p>
                </li>
              );
            })}
          </ol>
          <div className="op-pad-after">
            {p.general_advice ? (
              <p className="op-pre">
                <strong>General Advice:</strong> {p.general_advice}
                <Bn>পরামর্শ</Bn>
              </p>
            ) : null}
            {p.followup_date ? (
              <p>
                <strong>Follow-up Visit Date: </strong>
                {p.followup_date}
                <Bn>পরবর্তী সাক্ষাৎ</Bn>
              </p>
            ) : null}
          </div>
        </div>
      </div>
      <HospitalPrintFooter />
    </article>
  );
}
