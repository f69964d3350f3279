import { useState, type FormEvent } from "react";
import { Dialog, FormDialogFooter, TextField, type ToastType } from "../../core/ui";
import type { ReactNode } from "react";
import { createDoctor } from "./api";

export type ShowToast = (message: ReactNode, type?: ToastType) => void;

const EMPTY = { fullName: "", specialization: "", bmdcRegNumber: "", fee: "", roomNumber: "" };

export function AddDoctorDialog({ isOpen, onClose, onSaved, showToast }: {
  isOpen: boolean;
  onClose: () => void;
  onSaved: () => void;
  showToast: ShowToast;
}) {
  const [form, setForm] = useState(EMPTY);
  const [saving, setSaving] = useState(false);
  const set = (field: keyof typeof EMPTY) => (e: { target: { value: string } }) =>
    setForm((f) => ({ ...f, [field]: e.target.value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving || Object.values(form).some((v) => v.trim() === "")) return;
    setSaving(true);
    try {
      const result = await createDoctor({
        fullName: form.fullName,
        specialization: form.specialization,
        bmdcRegNumber: form.bmdcRegNumber,
        roomNumber: form.roomNumber,
        consultationFee: Number.parseFloat(form.fee),
      });
      if (result.success) {
        setForm(EMPTY);
        onSaved();
        showToast("Doctor profile created successfully!");
      } else {
        showToast(`Failed to create doctor: ${result.error || "Unknown error"}`, "error");
      }
    } catch {
      showToast("Network error creating doctor", "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="Add Specialist Doctor"
      onClose={onClose}
      dismissible={!saving}
      footer={<FormDialogFooter formId="op-add-doctor" saving={saving} submitLabel="Save Doctor" savingLabel="Saving..." onCancel={onClose} />}
    >
      <form id="op-add-doctor" className="op-form-grid" onSubmit={submit}>
        <div className="op-span">
          <TextField label="Full Name" required placeholder="e.g. Dr. Farhana Rahman" value={form.fullName} onChange={set("fullName")} />
        </div>
        <TextField label="Specialization" required placeholder="e.g. Cardiology" value={form.specialization} onChange={set("specialization")} />
        <TextField label="BMDC Reg No." required placeholder="e.g. A-12345" value={form.bmdcRegNumber} onChange={set("bmdcRegNumber")} />
        <TextField label="OPD Fee (BDT)" required type="number" min="0" step="0.01" value={form.fee} onChange={set("fee")} />
        <TextField label="Room / Chamber" required value={form.roomNumber} onChange={set("roomNumber")} />
      </form>
    </Dialog>
  );
}
