import { useRef, useState } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { Alert, Dialog, FormDialogFooter, SelectField, TextAreaField } from "../../core/ui";
import { transferPatient } from "./api";
import type { ConsoleBed, Inpatient } from "./types";
import { useActionSubmit } from "./use-action-submit";

const FORM_ID = "ipd-transfer";

export function BedTransferDialog({ inpatient, beds, onClose, onTransferred }: {
  inpatient: Inpatient;
  beds: ConsoleBed[];
  onClose: () => void;
  onTransferred: (message: string) => void;
}) {
  const [toBedId, setToBedId] = useState("");
  const [reason, setReason] = useState("");
  const requestId = useRef(newRequestId());
  const destinations = beds.filter((b) => b.id !== inpatient.bed_id && b.status !== "OCCUPIED");
  const { error, saving, submit } = useActionSubmit(
    () =>
      transferPatient({
        visitId: inpatient.id,
        patientId: inpatient.patient_id,
        ...(inpatient.bed_id ? { fromBedId: inpatient.bed_id } : {}),
        toBedId,
        reason: reason.trim(),
        requestId: requestId.current,
      }),
    { failed: "Transfer failed.", thrown: "Error executing transfer." },
    () => onTransferred("Patient transferred successfully."),
  );

  return (
    <Dialog
      isOpen
      size="md"
      title="Bed / Ward Transfer"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId={FORM_ID}
          saving={saving}
          submitLabel="Complete Transfer"
          savingLabel="Transferring..."
          onCancel={onClose}
          submitDisabled={!toBedId || !reason.trim()}
        />
      }
    >
      <p className="ipd-muted">
        Transfer patient {inpatient.patient_name} from bed {inpatient.bed_number}.
      </p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="ipd-form" onSubmit={submit} noValidate>
        <SelectField
          label="Destination Bed"
          required
          placeholder="-- Choose Vacant Bed --"
          value={toBedId}
          onChange={(e) => setToBedId(e.target.value)}
          options={destinations.map((b) => ({ value: b.id, label: `${b.bed_number} (${b.ward_name})` }))}
        />
        <TextAreaField
          label="Reason for Transfer"
          required
          rows={2}
          placeholder="e.g. Clinical deterioration to ICU / Patient upgraded to cabin"
          value={reason}
          onChange={(e) => setReason(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
