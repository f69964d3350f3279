import { useEffect, useState, type FormEvent, type ReactNode } from "react";
import { Checkbox, Dialog, FormDialogFooter, TextField, type ToastType } from "../../core/ui";
import { updateDiagnosticTest } from "./api";
import { priceProblem, turnaroundHours, updatedMessage, type TestChanges } from "./test-tariff-rules";
import type { DiagnosticTest } from "./types";

export function EditTestDialog({ test, onClose, onUpdated, showToast }: {
  test: DiagnosticTest | null;
  onClose: () => void;
  onUpdated: (id: string, changes: TestChanges) => void;
  showToast: (message: ReactNode, type?: ToastType) => void;
}) {
  const [form, setForm] = useState({ name: "", price: "", hours: "", active: true });
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (test)
      setForm({ name: test.test_name, price: String(test.price), hours: String(test.delivery_turnaround_hours), active: test.is_active });
  }, [test]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!test || saving) return;
    const problem = priceProblem(form.price);
    if (problem) {
      showToast(problem, "error");
      return;
    }
    const changes: TestChanges = {
      test_name: form.name.trim(),
      price: Number(form.price),
      delivery_turnaround_hours: turnaroundHours(form.hours),
      is_active: form.active,
    };
    setSaving(true);
    try {
      const result = await updateDiagnosticTest({ id: test.id, ...changes });
      if (result.success) {
        showToast(updatedMessage(changes.price));
        onUpdated(test.id, changes);
      } else {
        showToast(result.error || "আপডেট ব্যর্থ হয়েছে", "error");
      }
    } catch {
      showToast("সার্ভারে সমস্যা হয়েছে", "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={test !== null}
      title="মূল্য ও টেস্টের তথ্য পরিবর্তন করুন"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter formId="dx-edit-test" saving={saving} submitLabel="আপডেট সংরক্ষণ করুন" savingLabel="সংরক্ষণ হচ্ছে..." cancelLabel="বাতিল" onCancel={onClose} />
      }
    >
      <form id="dx-edit-test" className="vh-stack" onSubmit={submit} noValidate>
        <TextField label="টেস্টের নাম (Test Name)" value={form.name} onChange={(e) => setForm((f) => ({ ...f, name: e.target.value }))} />
        <TextField
          label="নির্ধারিত ফি (Price in BDT)"
          type="number"
          min="0"
          step="1"
          hint="এই মূল্যটি পরিবর্তন করলে বিলিং কাউন্টারে তাৎক্ষণিক নতুন ফি কার্যকর হবে।"
          value={form.price}
          onChange={(e) => setForm((f) => ({ ...f, price: e.target.value }))}
        />
        <TextField
          label="ডেলিভারি সময় (Turnaround Hours)"
          type="number"
          min="1"
          value={form.hours}
          onChange={(e) => setForm((f) => ({ ...f, hours: e.target.value }))}
        />
        <Checkbox
          label="টেস্টটি সক্রিয় রাখুন (Active for booking and billing)"
          checked={form.active}
          onChange={(e) => setForm((f) => ({ ...f, active: e.target.checked }))}
        />
      </form>
    </Dialog>
  );
}
