import { useState, type FormEvent } from "react";
import { getDhakaDateString } from "../../core/dhaka";
import { Alert, Dialog, FormDialogFooter, SelectField, TextField } from "../../core/ui";
import type { Doctor } from "../outpatient/types";
import { bookOtSlot } from "./api";
import { dhakaInstant } from "./slot-rules";
import type { ActiveVisit, OtRoom } from "./types";

const FORM_ID = "ot-book";
const ANESTHESIA = [
  { value: "GENERAL", label: "General Anesthesia (GA)" },
  { value: "SPINAL", label: "Spinal Anesthesia (SA)" },
  { value: "EPIDURAL", label: "Epidural" },
  { value: "LOCAL", label: "Local Anesthesia (LA)" },
  { value: "SEDATION", label: "MAC / Sedation" },
];

export function BookingDialog({ rooms, doctors, visits, visitId, onClose, onDone }: {
  rooms: OtRoom[];
  doctors: Doctor[];
  visits: ActiveVisit[];
  visitId: string;
  onClose: () => void;
  onDone: () => void;
}) {
  const [form, setForm] = useState({
    visitId,
    procedureName: "",
    otRoomId: rooms[0]?.id ?? "",
    leadSurgeonId: doctors[0]?.id ?? "",
    date: getDhakaDateString(),
    start: "09:00",
    end: "11:30",
    anesthesiaType: "GENERAL",
    otCharge: "5000",
  });
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const set = (field: keyof typeof form) => (e: { target: { value: string } }) => setForm((f) => ({ ...f, [field]: e.target.value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!form.procedureName.trim()) return setError("Procedure name is required");
    if (!form.visitId) return setError("Please select an active patient visit");
    setSaving(true);
    setError("");
    try {
      const r = await bookOtSlot({
        visitId: form.visitId,
        otRoomId: form.otRoomId,
        procedureName: form.procedureName.trim(),
        leadSurgeonId: form.leadSurgeonId,
        anesthesiaType: form.anesthesiaType,
        scheduledStart: dhakaInstant(form.date, form.start),
        scheduledEnd: dhakaInstant(form.date, form.end),
        otCharge: Number(form.otCharge),
      });
      if (!r.success) return setError(r.error || "Failed to schedule surgical procedure");
      onDone();
    } catch {
      setError("Network error scheduling surgery");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      size="lg"
      title="Schedule Surgical Procedure"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId={FORM_ID} saving={saving} submitLabel="Confirm OT Booking" savingLabel="Booking..." onCancel={onClose} />}
    >
      <p className="ot-muted">Allocate sterile theater room, lead surgeon, and anesthesia protocol.</p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="ot-form" onSubmit={submit} noValidate>
        <div className="ot-span">
          <SelectField
            label="Patient / IPD Visit *"
            value={form.visitId}
            onChange={set("visitId")}
            placeholder={visits.length ? undefined : "No active visits found"}
            options={visits.map((v) => ({
              value: v.id,
              label: `${v.patient.full_name ?? "Patient"} (${v.patient.patient_code ?? "Code"}) — Visit: ${v.visit_number} [${v.visit_type}]`,
            }))}
          />
        </div>
        <div className="ot-span">
          <TextField label="Procedure Name *" placeholder="e.g. Laparoscopic Cholecystectomy / Appendectomy" value={form.procedureName} onChange={set("procedureName")} />
        </div>
        <SelectField label="OT Room *" value={form.otRoomId} onChange={set("otRoomId")} options={rooms.map((r) => ({ value: r.id, label: `${r.room_name} (${r.room_number})` }))} />
        <SelectField
          label="Lead Surgeon *"
          value={form.leadSurgeonId}
          onChange={set("leadSurgeonId")}
          options={doctors.map((d) => ({ value: d.id, label: `${d.full_name} (${d.specialization ?? ""})` }))}
        />
        <TextField label="Date" type="date" value={form.date} onChange={set("date")} />
        <TextField label="Start Time" type="time" value={form.start} onChange={set("start")} />
        <TextField label="End Time" type="time" value={form.end} onChange={set("end")} />
        <SelectField label="Anesthesia Type" value={form.anesthesiaType} onChange={set("anesthesiaType")} options={ANESTHESIA} />
        <TextField label="OT Charge (BDT)" type="number" min="0" value={form.otCharge} onChange={set("otCharge")} />
      </form>
    </Dialog>
  );
}
