import { useEffect, useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import { usePatientChoices } from "../patients/use-patient-choices";
import type { ShowToast } from "./AddDoctorDialog";
import { bookAppointment } from "./api";
import { doctorDeskLabel, patientOptionLabel } from "./display";
import type { Doctor, Patient } from "./types";

export interface IssuedToken {
  tokenNumber: number;
  doctorId: string;
  patientId: string;
  patientPhone: string;
  doctorName: string;
  room: string;
}

export function WalkInTokenDialog(props: {
  isOpen: boolean;
  doctors: Doctor[];
  patients: Patient[];
  doctorId: string;
  patientId: string;
  onDoctorChange: (id: string) => void;
  onPatientChange: (id: string) => void;
  onClose: () => void;
  onIssued: (token: IssuedToken) => void;
  showToast: ShowToast;
}) {
  const { isOpen, doctors, patients, doctorId, patientId, onClose, showToast } = props;
  const [notes, setNotes] = useState("");
  const [saving, setSaving] = useState(false);
  const { search, setSearch, choices, noMatch, chosen } = usePatientChoices({
    enabled: isOpen,
    newest: patients,
    chosenId: patientId,
    onChoose: props.onPatientChange,
  });
  // One key per token being issued: a retried or double-clicked submission gets the same token.
  const requestId = useRef(newRequestId());
  useEffect(() => {
    requestId.current = newRequestId();
  }, [isOpen, doctorId, patientId]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    if (!doctorId || !patientId) {
      showToast("Please select both a doctor and a registered patient.", "error");
      return;
    }
    setSaving(true);
    try {
      const trimmed = notes.trim();
      const result = await bookAppointment({
        doctorId,
        patientId,
        source: "WALKIN",
        requestId: requestId.current,
        ...(trimmed ? { notes: trimmed } : {}),
      });
      if (result.success) {
        setNotes("");
        requestId.current = newRequestId();
        props.onIssued({
          tokenNumber: result.data.tokenNumber,
          doctorId,
          patientId,
          patientPhone: chosen?.phone ?? "",
          doctorName: result.data.appointment?.doctor?.full_name ?? "",
          room: result.data.appointment?.doctor?.room_number ?? "",
        });
      } else {
        showToast(result.error || "Failed to book appointment and generate token.", "error");
      }
    } catch {
      showToast("Network error booking appointment.", "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Issue Walk-In OPD Token"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId="op-walk-in" saving={saving} submitLabel="Issue Token" savingLabel="Allocating Token..." onCancel={onClose} />}
    >
      <form id="op-walk-in" className="vh-stack" onSubmit={submit}>
        <p className="vh-muted">Direct serial generator for reception desk patients.</p>
        <SelectField
          label="Select Consulting Doctor *"
          placeholder="-- Choose Doctor --"
          options={doctors.map((d) => ({ value: d.id, label: doctorDeskLabel(d) }))}
          value={doctorId}
          onChange={(e) => props.onDoctorChange(e.target.value)}
        />
        <TextField
          label="Find Patient (name, patient ID, phone or NID)"
          placeholder="Type at least 2 characters to search the whole registry..."
          type="search"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <SelectField
          label="Select Registered Patient *"
          placeholder={noMatch ? "-- No matching patient --" : "-- Choose Patient --"}
          options={choices.map((p) => ({ value: p.id, label: patientOptionLabel(p) }))}
          value={patientId}
          onChange={(e) => props.onPatientChange(e.target.value)}
        />
        <TextAreaField
          label="Chief Complaint / Notes (Optional)"
          placeholder="e.g. Fever for 3 days, acute headache"
          rows={2}
          value={notes}
          onChange={(e) => setNotes(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
