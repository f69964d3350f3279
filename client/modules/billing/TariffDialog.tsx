import { useEffect, useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { Dialog, FormDialogFooter, SelectField, TextAreaField, TextField, type ToastType } from "../../core/ui";
import { saveHospitalServiceTariff } from "./api";
import { EMPTY_TARIFF_FORM, HOSPITAL_TARIFF_CATEGORIES, tariffForm, tariffFormProblem, type TariffForm } from "./tariff-rules";
import type { HospitalServiceTariff } from "./types";

const CATEGORY_OPTIONS = HOSPITAL_TARIFF_CATEGORIES.map((c) => ({ value: c.code, label: c.label }));
const STATUS_OPTIONS = [
  { value: "true", label: "Active" },
  { value: "false", label: "Inactive (Archived)" },
];

const TEXTS = {
  add: {
    title: "Add Hospital Service Tariff",
    submit: "Save Tariff",
    saving: "Saving...",
    done: "Hospital service tariff added successfully.",
    failed: "Failed to add service tariff",
    threw: "Error saving tariff",
  },
  edit: {
    title: "Edit Service Tariff: ",
    submit: "Update Tariff",
    saving: "Updating...",
    done: "Tariff updated successfully.",
    failed: "Failed to update tariff",
    threw: "Error updating tariff",
  },
};

// Adds a tariff (`tariff` null) or edits one; the code of a stored tariff is not editable.
export function TariffDialog({ isOpen, tariff, onClose, onSaved, showToast }: {
  isOpen: boolean;
  tariff: HospitalServiceTariff | null;
  onClose: () => void;
  onSaved: () => void;
  showToast: (message: string, type?: ToastType) => void;
}) {
  const [form, setForm] = useState<TariffForm>(EMPTY_TARIFF_FORM);
  const [saving, setSaving] = useState(false);
  const requestId = useRef(newRequestId());
  const texts = tariff ? TEXTS.edit : TEXTS.add;

  useEffect(() => {
    if (!isOpen) return;
    setForm(tariff ? tariffForm(tariff) : EMPTY_TARIFF_FORM);
    requestId.current = newRequestId();
  }, [isOpen, tariff]);

  const set = (field: keyof TariffForm) => (e: { target: { value: string } }) =>
    setForm((f) => ({ ...f, [field]: field === "serviceCode" ? e.target.value.toUpperCase() : e.target.value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const problem = tariffFormProblem(form);
    if (problem) {
      showToast(problem, "error");
      return;
    }
    setSaving(true);
    try {
      const result = await saveHospitalServiceTariff({
        ...(tariff ? { id: tariff.id } : { requestId: requestId.current }),
        serviceCode: tariff ? tariff.service_code : form.serviceCode,
        serviceName: form.serviceName,
        category: form.category,
        price: Number(form.price),
        unit: form.unit,
        description: form.description,
        isActive: tariff ? form.isActive : true,
      });
      if (result.success) {
        showToast(texts.done);
        onSaved();
      } else {
        showToast(result.error || texts.failed, "error");
      }
    } catch {
      showToast(texts.threw, "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title={tariff ? `${texts.title}${tariff.service_code}` : texts.title}
      onClose={onClose}
      dismissible={!saving}
      size="lg"
      footer={<FormDialogFooter formId="tariff-form" saving={saving} submitLabel={texts.submit} savingLabel={texts.saving} onCancel={onClose} />}
    >
      <form id="tariff-form" className="vh-form-grid" onSubmit={submit} noValidate>
        <div className="vh-span">
          <TextField
            label="Service Name"
            required
            placeholder="e.g. ICU Bed Charge (Daily), Major OT Charge"
            value={form.serviceName}
            onChange={set("serviceName")}
          />
        </div>
        <SelectField label="Category" options={CATEGORY_OPTIONS} value={form.category} onChange={set("category")} />
        <TextField label="Price (BDT ৳)" required type="number" step="0.01" min="0" value={form.price} onChange={set("price")} />
        {tariff ? null : (
          <TextField
            label="Service Code (Optional)"
            placeholder="e.g. SRV-ICU-001"
            className="vh-uppercase"
            value={form.serviceCode}
            onChange={set("serviceCode")}
          />
        )}
        <TextField label="Billing Unit" placeholder="Per Visit / Per Day" value={form.unit} onChange={set("unit")} />
        {tariff ? (
          <SelectField
            label="Active Status"
            options={STATUS_OPTIONS}
            value={String(form.isActive)}
            onChange={(e) => setForm((f) => ({ ...f, isActive: e.target.value === "true" }))}
          />
        ) : null}
        <div className="vh-span">
          <TextAreaField label={tariff ? "Description" : "Description (Optional)"} rows={3} value={form.description} onChange={set("description")} />
        </div>
      </form>
    </Dialog>
  );
}
