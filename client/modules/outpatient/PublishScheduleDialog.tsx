import { useEffect, useState, type FormEvent } from "react";
import { Dialog, FormDialogFooter, SelectField, TextField } from "../../core/ui";
import type { ShowToast } from "./AddDoctorDialog";
import { createDoctorSchedule } from "./api";
import { capacityOf } from "./display";
import type { Doctor } from "./types";

const DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"].map((label, i) => ({
  value: String(i),
  label,
}));

const DEFAULTS = { day: "0", startTime: "09:00", endTime: "13:00", capacity: "30" };

export function PublishScheduleDialog({ doctor, isOpen, onClose, onPublished, showToast }: {
  doctor: Doctor;
  isOpen: boolean;
  onClose: () => void;
  onPublished: () => void;
  showToast: ShowToast;
}) {
  const [form, setForm] = useState(DEFAULTS);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    if (isOpen) setForm(DEFAULTS);
  }, [isOpen]);
  const set = (field: keyof typeof DEFAULTS) => (e: { target: { value: string } }) =>
    setForm((f) => ({ ...f, [field]: e.target.value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    setSaving(true);
    try {
      const result = await createDoctorSchedule({
        doctorId: doctor.id,
        dayOfWeek: Number(form.day),
        startTime: form.startTime,
        endTime: form.endTime,
        maxPatients: capacityOf(form.capacity),
        roomNumber: doctor.room_number,
        isPublished: true,
      });
      if (result.success) {
        onPublished();
        showToast("Schedule published successfully!");
      } else {
        showToast(`Failed to publish schedule: ${result.error || "Unknown error"}`, "error");
      }
    } catch {
      showToast("Network error publishing schedule", "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Publish Schedule"
      size="sm"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId="op-publish-schedule" saving={saving} submitLabel="Publish Schedule" savingLabel="Publishing..." onCancel={onClose} />}
    >
      <form id="op-publish-schedule" className="op-form-grid" onSubmit={submit}>
        <div className="op-span">
          <SelectField label="Day of Week" options={DAYS} value={form.day} onChange={set("day")} />
        </div>
        <TextField label="Start Time" type="time" required value={form.startTime} onChange={set("startTime")} />
        <TextField label="End Time" type="time" required value={form.endTime} onChange={set("endTime")} />
        <div className="op-span">
          <TextField label="Max Patients / Tokens Limit" type="number" value={form.capacity} onChange={set("capacity")} />
        </div>
      </form>
    </Dialog>
  );
}
