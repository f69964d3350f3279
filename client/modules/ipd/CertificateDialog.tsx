import { useEffect, useState } from "react";
import { formatDateBDT } from "../../core/format";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { Alert, Button, Dialog, Spinner } from "../../core/ui";
import { getDischargeSummary } from "./api";
import type { DischargeSummary, Inpatient } from "./types";

// The one way into the discharge certificate: right after a discharge (with the summary just
// stored) and from "Discharge Certificate" (the visit's stored summary, when it has one).
export interface CertificateRequest {
  inpatient: Inpatient;
  summary?: DischargeSummary;
}

export function CertificateDialog({ request, onClose }: { request: CertificateRequest; onClose: () => void }) {
  const { inpatient } = request;
  const [summary, setSummary] = useState<DischargeSummary | null>(request.summary ?? null);
  const [loading, setLoading] = useState(!request.summary);
  const [error, setError] = useState("");

  useEffect(() => {
    if (request.summary) return;
    let live = true;
    getDischargeSummary(inpatient.id)
      .then((r) => {
        if (!live) return;
        if (r.success) setSummary(r.data.summary);
        else setError(r.error || "Discharge certificate not found.");
      })
      .catch(() => live && setError("Error retrieving discharge summary."))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [inpatient.id, request.summary]);

  return (
    <Dialog
      isOpen
      size="lg"
      title="Discharge Certificate"
      onClose={onClose}
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Close
          </Button>
          <Button onClick={() => window.print()} disabled={!summary}>
            Print Certificate
          </Button>
        </>
      }
    >
      {loading ? <Spinner /> : null}
      {error ? <Alert tone="warning">{error}</Alert> : null}
      {summary ? (
        <article className="ipd-certificate">
          <HospitalPrintHeader
            documentTitle="DISCHARGE CERTIFICATE"
            documentNumber={inpatient.visit_number}
            dateStr={formatDateBDT(summary.created_at)}
          />
          <dl className="ipd-facts">
            <dt>Patient</dt>
            <dd>
              {inpatient.patient_name} (ID: {inpatient.patient_code} | Gender: {inpatient.gender})
            </dd>
            <dt>Admitted</dt>
            <dd>{formatDateBDT(inpatient.admitted_at)}</dd>
            <dt>Discharged</dt>
            <dd>
              {formatDateBDT(summary.created_at)} — {summary.discharge_type}
              {summary.condition_at_discharge ? `, ${summary.condition_at_discharge}` : ""}
            </dd>
            <dt>Final Diagnosis</dt>
            <dd>{summary.final_diagnosis}</dd>
            <dt>Consultant</dt>
            <dd>
              {summary.consultant_name}
              {summary.consultant_designation ? `, ${summary.consultant_designation}` : ""} — BMDC:{" "}
              {summary.bmdc_reg_number || "N/A"}
            </dd>
          </dl>
          {summary.medications_schedule.length > 0 ? (
            <table className="ipd-rx">
              <thead>
                <tr>
                  <th>Medicine</th>
                  <th>Dosage</th>
                  <th>Timing</th>
                  <th>Duration</th>
                  <th>Instructions</th>
                </tr>
              </thead>
              <tbody>
                {summary.medications_schedule.map((m, i) => (
                  <tr key={i}>
                    <td>{m.name}</td>
                    <td>{m.dosage}</td>
                    <td lang="bn">{m.timing}</td>
                    <td>{m.duration}</td>
                    <td lang="bn">{m.instructions}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          ) : null}
          {summary.discharge_advice ? <p lang="bn">{summary.discharge_advice}</p> : null}
          {summary.followup_instructions ? <p lang="bn">{summary.followup_instructions}</p> : null}
          <HospitalPrintFooter />
        </article>
      ) : null}
    </Dialog>
  );
}
