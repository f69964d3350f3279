import { useState, type FormEvent } from "react";
import { formatTakaAmount } from "../../core/format";
import { Alert, Button, Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import { editInvoice } from "./invoice-api";
import { editPreview, editRow, lineTotal, newRowRefusal, rowsFromInvoice } from "./invoice-rules";
import type { EditRow, Invoice } from "./invoice-types";
import { INVOICE_LINE_CATEGORIES } from "./types";

export function EditInvoiceDialog({ invoice, onClose, onSaved }: {
  invoice: Invoice;
  onClose: () => void;
  onSaved: () => void;
}) {
  const [rows, setRows] = useState<EditRow[]>(() => rowsFromInvoice(invoice));
  const [discount, setDiscount] = useState(Number(invoice.discount_amount) || 0);
  const [reason, setReason] = useState(invoice.discount_reason ?? "");
  const [notes, setNotes] = useState("");
  const [draft, setDraft] = useState({ name: "", category: "MISC", price: "" });
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const tax = Number(invoice.tax_amount) || 0;
  const preview = editPreview(rows, discount, tax, Number(invoice.paid_amount) || 0);

  const change = (index: number, patch: { quantity?: number; unitPrice?: number }) =>
    setRows((all) => all.map((r, i) => (i === index ? editRow(r, patch) : r)));

  const remove = (index: number) => {
    if (rows.length <= 1) return setError("ইনভয়েসে কমপক্ষে একটি আইটেম থাকতে হবে।");
    setRows((all) => all.filter((_, i) => i !== index));
  };

  const add = () => {
    const price = Number(draft.price);
    const refusal = newRowRefusal(draft.name, price);
    if (refusal) return setError(refusal);
    setError("");
    setRows((all) => [
      ...all,
      { category: draft.category, itemName: draft.name.trim(), unitPrice: price, quantity: 1, total: lineTotal(price, 1), referenceId: null },
    ]);
    setDraft({ name: "", category: "MISC", price: "" });
  };

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (rows.length === 0) return setError("ইনভয়েসে কমপক্ষে একটি আইটেম থাকা আবশ্যক।");
    setSaving(true);
    setError("");
    try {
      const result = await editInvoice({
        invoiceId: invoice.id,
        items: rows.map((r) => ({ category: r.category, itemName: r.itemName, unitPrice: r.unitPrice, quantity: r.quantity, referenceId: r.referenceId })),
        discountAmount: discount,
        discountReason: reason.trim() || "Bill edited by authorized staff",
        taxAmount: tax,
        notes: notes.trim(),
      });
      if (result.success) onSaved();
      else setError(result.error || "বিল আপডেট করতে ব্যর্থ হয়েছে।");
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : "Error editing invoice");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      size="xl"
      title="বিল সম্পাদনা ও সংশোধন (Edit & Modify Billing Invoice)"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId="edit-invoice-form"
          saving={saving}
          submitLabel="বিল সংশোধন নিশ্চিত করুন (Save & Update Bill)"
          savingLabel="সংরক্ষণ করা হচ্ছে..."
          cancelLabel="বাতিল (Cancel)"
          onCancel={onClose}
          submitDisabled={!notes.trim()}
        />
      }
    >
      <form id="edit-invoice-form" onSubmit={submit} className="inv-form">
        <p className="inv-muted">
          Invoice No: {invoice.invoice_number} • Patient: {invoice.patient?.full_name ?? "Patient"} ({invoice.patient?.patient_code ?? ""})
        </p>
        <div className="inv-edit-head">
          <strong lang="bn">ইনভয়েস আইটেম ও সেবাসমূহ ({rows.length} Items)</strong>
          <span>Subtotal: ৳{formatTakaAmount(preview.subtotal)}</span>
        </div>
        <table className="vh-table inv-edit-table">
          <thead>
            <tr>
              <th lang="bn">সেবা / আইটেমের নাম</th>
              <th lang="bn">ক্যাটেগরি</th>
              <th lang="bn">একক মূল্য (BDT)</th>
              <th lang="bn">পরিমাণ</th>
              <th lang="bn">মোট (BDT)</th>
              <th lang="bn">মুছুন</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((r, i) => (
              <tr key={`${r.itemName}-${i}`}>
                <td>{r.itemName}</td>
                <td>{r.category}</td>
                <td>
                  <input type="number" step="0.01" min="0" aria-label={`Unit price of ${r.itemName}`} value={r.unitPrice}
                    onChange={(e) => change(i, { unitPrice: Number(e.target.value) })} />
                </td>
                <td>
                  <input type="number" min="1" aria-label={`Quantity of ${r.itemName}`} value={r.quantity}
                    onChange={(e) => change(i, { quantity: Number(e.target.value) })} />
                </td>
                <td>{formatTakaAmount(r.total)}</td>
                <td>
                  <Button type="button" variant="ghost" size="sm" icon="trash" aria-label={`Remove ${r.itemName}`} onClick={() => remove(i)} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>

        <fieldset className="inv-add-row">
          <legend lang="bn">+ নতুন আইটেম বা চার্জ যোগ করুন (Add Service Line)</legend>
          <TextField label="আইটেমের নাম" placeholder="e.g. CBC Test / Cabin Rent / Doctor Visit" value={draft.name}
            onChange={(e) => setDraft({ ...draft, name: e.target.value })} />
          <SelectField label="ক্যাটেগরি" value={draft.category} options={INVOICE_LINE_CATEGORIES.map((c) => ({ value: c, label: c }))}
            onChange={(e) => setDraft({ ...draft, category: e.target.value })} />
          <TextField label="মূল্য (BDT)" type="number" min="0" step="0.01" value={draft.price}
            onChange={(e) => setDraft({ ...draft, price: e.target.value })} />
          <Button type="button" variant="secondary" icon="plus" onClick={add}>
            {" যোগ করুন"}
          </Button>
        </fieldset>

        <div className="inv-two">
          <TextField label="ছাড় / ডিসকাউন্ট (Discount Amount in BDT)" type="number" min="0" step="0.01" value={discount}
            onChange={(e) => setDiscount(Math.max(0, Number(e.target.value) || 0))} />
          <TextField label="ডিসকাউন্টের কারণ (Discount Justification)" placeholder="e.g. Poor patient waiver / Chairman special concession"
            value={reason} onChange={(e) => setReason(e.target.value)} />
        </div>

        <div className="inv-summary">
          <strong lang="bn">সংশোধিত আর্থিক হিসাব (Recalculated Financial Ledger)</strong>
          <dl>
            <dt>Subtotal:</dt>
            <dd>৳{formatTakaAmount(preview.subtotal)}</dd>
            <dt>Discount:</dt>
            <dd>-৳{formatTakaAmount(discount)}</dd>
            <dt>Grand Total:</dt>
            <dd>৳{formatTakaAmount(preview.grandTotal)}</dd>
            <dt>New Due Balance:</dt>
            <dd>
              ৳{formatTakaAmount(preview.newDue)} (Paid: ৳{formatTakaAmount(invoice.paid_amount)})
            </dd>
          </dl>
        </div>

        <TextAreaField label="বিল পরিবর্তনের কারণ / অডিট নোট (Edit Audit Notes)" required rows={2}
          placeholder="e.g. Item price adjustment / Added missing investigation" value={notes}
          onChange={(e) => setNotes(e.target.value)} />
        {error ? <Alert tone="danger">{error}</Alert> : null}
      </form>
    </Dialog>
  );
}
