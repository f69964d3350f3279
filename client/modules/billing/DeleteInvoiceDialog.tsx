import { useState, type FormEvent } from "react";
import { Alert, Badge, Dialog, FormDialogFooter, TextAreaField } from "../../core/ui";
import { deleteInvoice } from "./invoice-api";
import type { Invoice } from "./invoice-types";

export function DeleteInvoiceDialog({ invoice, onClose, onDeleted, onFailed }: {
  invoice: Invoice;
  onClose: () => void;
  onDeleted: (message: string) => void;
  onFailed: (message: string) => void;
}) {
  const [reason, setReason] = useState("");
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!reason.trim()) return;
    setSaving(true);
    try {
      const result = await deleteInvoice(invoice.id, reason.trim());
      if (result.success)
        onDeleted(`বিল ${invoice.invoice_number} সফলভাবে মুছে ফেলা বা বাতিল করা হয়েছে (${result.data.mode || "DELETED"})`);
      else onFailed(result.error || "Failed to delete invoice");
    } catch {
      onFailed("Error deleting invoice");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      title={
        <>
          <Badge tone="danger">Super Admin Exclusive</Badge> Delete Billing Invoice
        </>
      }
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId="delete-invoice-form"
          saving={saving}
          submitLabel="Confirm Permanent Delete"
          savingLabel="Confirm Permanent Delete"
          onCancel={onClose}
          submitDisabled={!reason.trim()}
        />
      }
    >
      <form id="delete-invoice-form" onSubmit={submit} className="inv-form" lang="bn">
        <Alert tone="danger" title={`সতর্কবার্তা: বিল নম্বর #${invoice.invoice_number}`}>
          এই বিলটি সিস্টেম থেকে মুছে ফেলা বা বাতিল করা হবে। যদি কোনো পেমেন্ট রেকর্ড থাকে, তবে অডিট ও লেজার সুরক্ষার জন্য বিলটি নিরাপদভাবে
          Void ও Soft-Delete হিসেবে চিহ্নিত হবে। কোনো পেমেন্ট না থাকলে এটি সম্পূর্ণ ডিলিট হবে।
        </Alert>
        <TextAreaField
          label="মুছে ফেলার কারণ বা সুপার অ্যাডমিন অডিট নোট (Reason / Audit Note)"
          required
          value={reason}
          onChange={(e) => setReason(e.target.value)}
          placeholder="যেমন: ভুল এন্ট্রি, রোগীর ডুপ্লিকেট ইনভয়েস সংশোধন..."
          rows={3}
        />
      </form>
    </Dialog>
  );
}
