import { useEffect, useRef, useState, type FormEvent, type ReactNode } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { Dialog, FormDialogFooter, SelectField, TextField, type ToastType } from "../../core/ui";
import { createDiagnosticTest } from "./api";
import { addedMessage, categoryIdFor, newTestProblem, turnaroundHours } from "./test-tariff-rules";
import type { DiagnosticCategory, DiagnosticTest } from "./types";

const SPECIMENS = [
  { value: "Blood", label: "Blood (রক্ত)" },
  { value: "Urine", label: "Urine (প্রস্রাব)" },
  { value: "Stool", label: "Stool (মল)" },
  { value: "Tissue", label: "Tissue (টিস্যু)" },
  { value: "None", label: "None (রেডিওলজি/স্ক্যান)" },
];

const emptyForm = (category: string) => ({ name: "", code: "", category, price: "", specimen: "Blood", hours: "2" });

export function AddTestDialog({ isOpen, categories, onClose, onCreated, showToast }: {
  isOpen: boolean;
  categories: readonly DiagnosticCategory[];
  onClose: () => void;
  onCreated: (test: DiagnosticTest) => void;
  showToast: (message: ReactNode, type?: ToastType) => void;
}) {
  const firstCategory = categories[0]?.category_name ?? "";
  const [form, setForm] = useState(() => emptyForm(firstCategory));
  const [saving, setSaving] = useState(false);
  const requestId = useRef(newRequestId());

  useEffect(() => {
    if (!isOpen) return;
    setForm(emptyForm(firstCategory));
    requestId.current = newRequestId();
  }, [isOpen, firstCategory]);

  const set = (field: keyof ReturnType<typeof emptyForm>) => (e: { target: { value: string } }) =>
    setForm((f) => ({ ...f, [field]: field === "code" ? e.target.value.toUpperCase() : e.target.value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const problem = newTestProblem(form.name, form.price);
    if (problem) {
      showToast(problem, "error");
      return;
    }
    const name = form.name.trim();
    const code = form.code.trim();
    const price = Number(form.price);
    const categoryId = categoryIdFor(categories, form.category);
    setSaving(true);
    try {
      const result = await createDiagnosticTest({
        test_name: name,
        ...(code ? { test_code: code } : {}),
        ...(categoryId ? { category_id: categoryId } : {}),
        category_name: form.category,
        specimen_type: form.specimen,
        price,
        delivery_turnaround_hours: turnaroundHours(form.hours),
        requestId: requestId.current,
      });
      if (result.success) {
        showToast(addedMessage(name, price));
        onCreated(result.data.test);
      } else {
        showToast(result.error || "টেস্ট যোগ করতে সমস্যা হয়েছে", "error");
      }
    } catch {
      showToast("সার্ভারে সমস্যা হয়েছে", "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen={isOpen}
      title="নতুন টেস্ট / সার্ভিস যুক্ত করুন"
      onClose={onClose}
      dismissible={!saving}
      size="lg"
      closeLabel="বন্ধ করুন / Close"
      footer={
        <FormDialogFooter formId="dx-add-test" saving={saving} submitLabel="সংরক্ষণ করুন" savingLabel="সংরক্ষণ হচ্ছে..." cancelLabel="বাতিল" onCancel={onClose} />
      }
    >
      <form id="dx-add-test" className="vh-form-grid" onSubmit={submit} noValidate>
        <div className="vh-span">
          <TextField
            label="টেস্টের নাম (Test Name)"
            required
            placeholder="যেমন: Complete Blood Count (CBC) with ESR"
            value={form.name}
            onChange={set("name")}
          />
        </div>
        <TextField
          label="টেস্ট কোড (Test Code)"
          placeholder="যেমন: CBC_01 (খালি রাখলে স্বয়ংক্রিয় কোড হবে)"
          className="vh-uppercase"
          value={form.code}
          onChange={set("code")}
        />
        <SelectField
          label="ক্যাটাগরি (Category)"
          options={categories.map((c) => ({ value: c.category_name, label: c.category_name }))}
          value={form.category}
          onChange={set("category")}
        />
        <TextField label="নির্ধারিত ফি (৳)" required type="number" min="0" step="1" placeholder="400" value={form.price} onChange={set("price")} />
        <SelectField label="নমুনা (Specimen)" options={SPECIMENS} value={form.specimen} onChange={set("specimen")} />
        <TextField label="সময় (ঘণ্টা)" type="number" min="1" value={form.hours} onChange={set("hours")} />
      </form>
    </Dialog>
  );
}
