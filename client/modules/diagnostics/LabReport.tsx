import { formatDateBDT } from "../../core/format";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { doctorName } from "./lab-rules";
import { chosenRange, methodLine } from "./result-rules";
import type { DiagnosticOrder, OrderPatient, OrderTest } from "./types";

// The order's report on the hospital letterhead, as the screen shows it and the printer prints it.
export function LabReport({ order }: { order: DiagnosticOrder }) {
  const p = order.patient;
  return (
    <article className="lb-report" aria-label="Laboratory report">
      <HospitalPrintHeader
        documentTitle="DEPARTMENT OF DIAGNOSTIC PATHOLOGY & RADIOLOGY"
        documentNumber={order.order_number}
        dateStr={formatDateBDT(order.created_at)}
      />
      <dl className="lb-report-patient">
        <div>
          <dt>PATIENT NAME</dt>
          <dd>{p?.full_name || "N/A"}</dd>
        </div>
        <div>
          <dt>PATIENT ID / CODE</dt>
          <dd>{p?.patient_code || "N/A"}</dd>
        </div>
        <div>
          <dt>REFERRED BY</dt>
          <dd>{order.doctor ? doctorName(order.doctor.full_name) : "Self / Medical Officer"}</dd>
        </div>
        <div>
          <dt>SAMPLE BARCODE</dt>
          <dd className="vh-mono">{order.barcode || "Sample Collection Pending"}</dd>
        </div>
      </dl>
      {order.clinical_notes ? (
        <p className="lb-report-notes">
          <strong>Clinical Indication / Notes</strong> {order.clinical_notes}
        </p>
      ) : null}
      <table className="lb-report-table">
        <thead>
          <tr>
            <th>Investigation / Test Parameter</th>
            <th>Observed Value</th>
            <th>Unit</th>
            <th>Biological Reference Interval</th>
          </tr>
        </thead>
        {order.tests.map((t) => (
          <TestRows key={t.id} test={t} patient={p} />
        ))}
      </table>
      <p className="lb-report-note">* Biological reference intervals calibrated for patient gender and chronological age.</p>
      {order.pathologist_remarks ? (
        <section className="lb-report-remarks">
          <h3>Pathologist / Doctor Remarks (পরামর্শ)</h3>
          <p>{order.pathologist_remarks}</p>
        </section>
      ) : null}
      <HospitalPrintFooter
        notes={
          <>
            <p>
              <strong>Method: </strong>
              {methodLine(order.tests)}
            </p>
            <p>Standard Quality Control: Bio-Rad External Quality Assurance Certified</p>
          </>
        }
        signature={<Signature order={order} />}
      />
    </article>
  );
}

function TestRows({ test, patient }: { test: OrderTest; patient: OrderPatient | undefined }) {
  if (test.parameters.length === 0) {
    return (
      <tbody>
        <tr>
          <td colSpan={2}>
            <strong>{test.test_name}</strong>
            <p className="lb-report-findings">
              {test.descriptive_findings || "বিবরণমূলক রিপোর্ট অপেক্ষমান — 'ফলাফল এন্ট্রি' বাটনে ক্লিক করে ফলাফল লিখুন"}
            </p>
          </td>
          <td>-</td>
          <td>Descriptive Evaluation</td>
        </tr>
      </tbody>
    );
  }
  return (
    <tbody>
      <tr className="lb-report-test">
        <th colSpan={4}>{test.test_name}</th>
      </tr>
      {test.parameters.map((v) => (
        <tr key={v.id || v.parameter_name} className={v.is_abnormal ? "lb-report-abnormal" : undefined}>
          <td>{v.parameter_name}</td>
          <td>
            {v.observed_value ? (
              <>
                <strong>{v.observed_value}</strong>
                {v.is_abnormal ? <span className="lb-report-flag">OUT OF RANGE</span> : null}
              </>
            ) : (
              <span className="vh-muted">অপেক্ষমান (Pending)</span>
            )}
          </td>
          <td>{v.unit || "-"}</td>
          <td>{chosenRange(v, patient) || "Normal range"}</td>
        </tr>
      ))}
    </tbody>
  );
}

function Signature({ order }: { order: DiagnosticOrder }) {
  if (order.status !== "VERIFIED" && order.status !== "DELIVERED")
    return (
      <>
        <strong>Pending Verification</strong>
        <span>Consultant Clinical Pathologist</span>
      </>
    );
  return (
    <>
      <strong>{order.verified_by_doctor ? doctorName(order.verified_by_doctor.full_name) : "Consultant Pathologist (Authorized)"}</strong>
      <span>Electronically Authorized {order.verified_at ? formatDateBDT(order.verified_at) : ""}</span>
    </>
  );
}
