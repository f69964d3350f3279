import { useRef, useState } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { Alert, Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import { createIpdAdmission } from "./api";
import type { ConsoleBed, ReferralAgent } from "./types";
import { useActionSubmit } from "./use-action-submit";

const FORM_ID = "ipd-admission";

export function AdmissionDialog({ beds, agents, initialPatient = "", onClose, onAdmitted }: {
  beds: ConsoleBed[];
  initialPatient?: string;
  agents: ReferralAgent[];
  onClose: () => void;
  onAdmitted: (message: string) => void;
}) {
  const [patient, setPatient] = useState(initialPatient);
  const [bedId, setBedId] = useState("");
  const [agentId, setAgentId] = useState("");
  const [diagnosis, setDiagnosis] = useState("");
  const requestId = useRef(newRequestId());
  const { error, saving, submit } = useActionSubmit(
    () =>
      createIpdAdmission({
        patientId: patient.trim(),
        ...(bedId ? { bedId } : {}),
        ...(agentId ? { referralAgentId: agentId } : {}),
        provisionalDiagnosis: diagnosis.trim(),
        requestId: requestId.current,
      }),
    { failed: "Admission failed.", thrown: "Error admitting patient." },
    () => onAdmitted("Patient successfully admitted to IPD."),
  );

  return (
    <Dialog
      isOpen
      size="md"
      title="New IPD Admission"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId={FORM_ID}
          saving={saving}
          submitLabel="Confirm Admission"
          savingLabel="Admitting..."
          onCancel={onClose}
          submitDisabled={!patient.trim() || !diagnosis.trim()}
        />
      }
    >
      <p className="ipd-muted">Admit a registered patient to an inpatient ward or cabin bed.</p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="ipd-form" onSubmit={submit} noValidate>
        <TextField
          label="Patient Code or ID"
          required
          placeholder="e.g. P-202609-00001"
          value={patient}
          onChange={(e) => setPatient(e.target.value)}
        />
        <SelectField
          label="Select Ward / Bed"
          placeholder="-- Assign Bed Later --"
          value={bedId}
          onChange={(e) => setBedId(e.target.value)}
          options={beds.map((b) => ({
            value: b.id,
            label: `${b.bed_number} (${b.ward_name}) - ${b.status}`,
            disabled: b.status === "OCCUPIED",
          }))}
        />
        <SelectField
          label="Referred By / Partner (Optional)"
          placeholder="-- Direct Hospital Admission (No Referral) --"
          value={agentId}
          onChange={(e) => setAgentId(e.target.value)}
          options={agents.map((a) => ({ value: a.id, label: `${a.agent_code} - ${a.full_name}` }))}
        />
        <TextAreaField
          label="Provisional Diagnosis / Admission Reason"
          required
          rows={3}
          placeholder="Clinical reason for admission..."
          value={diagnosis}
          onChange={(e) => setDiagnosis(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
