import { useState, type FormEvent } from "react";
import { Alert, Button, ConfirmDialog, Dialog, SelectField, TextAreaField, TextField } from "../../core/ui";
import { deleteBed, deleteCabin, updateBed, updateCabin } from "./api";
import { unitAssignment, unitNumber } from "./board-rules";
import type { BoardDialogProps } from "./dialog-props";
import { bedChanges, bedEditDraft, cabinChanges, cabinEditDraft, EDIT_CABIN_TYPES, STATUS_CHOICES, type EditDraft } from "./forms";
import type { Unit, Ward } from "./types";

const FORM_ID = "bd-edit-unit";

export function EditUnitDialog({ unit, wards, onClose, onDone, showToast }: { unit: Unit; wards: Ward[] } & BoardDialogProps) {
  const isBed = unit.kind === "bed";
  const noun = isBed ? "বেড" : "কেবিন";
  const number = unitNumber(unit);
  const occupied = Boolean(unitAssignment(unit)) || (isBed ? unit.bed.status : unit.cabin.status) === "OCCUPIED";
  const [draft, setDraft] = useState<EditDraft>(() => (unit.kind === "bed" ? bedEditDraft(unit.bed) : cabinEditDraft(unit.cabin)));
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const set = (field: keyof EditDraft) => (e: { target: { value: string } }) => setDraft((d) => ({ ...d, [field]: e.target.value }));

  const save = async (e: FormEvent) => {
    e.preventDefault();
    const changes = unit.kind === "bed" ? bedChanges(unit.bed, draft, occupied) : cabinChanges(unit.cabin, draft, occupied);
    if ("error" in changes) {
      setError(changes.error);
      return;
    }
    setError("");
    setBusy(true);
    try {
      const r = "bedId" in changes ? await updateBed(changes) : await updateCabin(changes);
      if (!r.success) {
        setError(r.error || `${noun} আপডেট ব্যর্থ হয়েছে`);
        return;
      }
      const saved = "bedId" in changes ? changes.bed_number : changes.cabin_number;
      showToast(`${noun} ${saved} সফলভাবে আপডেট করা হয়েছে।`);
      onDone();
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : `${noun} আপডেট ব্যর্থ হয়েছে`);
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    setBusy(true);
    try {
      const r = unit.kind === "bed" ? await deleteBed(unit.bed.id) : await deleteCabin(unit.cabin.id);
      setConfirming(false);
      if (!r.success) {
        setError(r.error || `${noun} মুছতে ব্যর্থ হয়েছে`);
        return;
      }
      showToast(`${noun} ${number} ইনভেন্টরি থেকে মুছে ফেলা হয়েছে।`);
      onDone();
    } catch (thrown) {
      setConfirming(false);
      setError(thrown instanceof Error && thrown.message ? thrown.message : `${noun} মুছতে ব্যর্থ হয়েছে`);
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <Dialog
        isOpen
        size="md"
        title={isBed ? `বেড বিবরণ ও মূল্য পরিবর্তন (${number})` : `কেবিন বিবরণ ও ভাড়া পরিবর্তন (${number})`}
        onClose={onClose}
        dismissible={!busy}
        footer={
          <>
            <Button variant="danger" icon="trash" onClick={() => setConfirming(true)} disabled={busy || occupied}>
              {isBed ? "বেড মুছুন (Delete)" : "কেবিন মুছুন (Delete)"}
            </Button>
            <span className="vh-spacer" />
            <Button variant="secondary" onClick={onClose} disabled={busy}>
              বাতিল
            </Button>
            <Button type="submit" form={FORM_ID} loading={busy}>
              পরিবর্তন সংরক্ষণ করুন
            </Button>
          </>
        }
      >
        <p className="bd-muted">সার্ভিস ইনফরমেশন, দৈনিক চার্জ ও স্ট্যাটাস এডিট বা ডিলিট করুন</p>
        {occupied ? (
          <Alert tone="warning">
            {isBed
              ? "এই বেডে বর্তমানে রোগী ভর্তি আছেন। মুছে ফেলার আগে রোগীকে ছাড়পত্র দিন বা অন্য বেডে স্থানান্তর করুন।"
              : "এই কেবিনে বর্তমানে রোগী ভর্তি আছেন। মুছে ফেলার আগে রোগীকে ছাড়পত্র দিন।"}
          </Alert>
        ) : null}
        {error ? <Alert>{error}</Alert> : null}
        <form id={FORM_ID} className="bd-form" onSubmit={save} noValidate>
          {isBed ? (
            <>
              <TextField label="বেড নম্বর (Bed Code / Number)" value={draft.number} onChange={set("number")} />
              <SelectField
                label="ওয়ার্ড / বিভাগ (Ward)"
                value={draft.wardId}
                onChange={set("wardId")}
                placeholder={draft.wardId ? undefined : "General Ward"}
                options={wards.map((w) => ({ value: w.id, label: `${w.name} (${w.ward_type})` }))}
              />
              <TextField label="দৈনিক ভাড়া / ট্যারিফ (BDT/day)" type="number" min="0" step="0.01" value={draft.rate} onChange={set("rate")} />
            </>
          ) : (
            <>
              <TextField label="কেবিন নম্বর (Cabin #)" value={draft.number} onChange={set("number")} />
              <SelectField label="কেবিন টাইপ" value={draft.cabinType} onChange={set("cabinType")} options={EDIT_CABIN_TYPES} />
              <TextField label="ফ্লোর নম্বর (Floor)" value={draft.floor} onChange={set("floor")} />
              <TextField label="দৈনিক ভাড়া (BDT/day)" type="number" min="0" step="0.01" value={draft.rate} onChange={set("rate")} />
              <TextAreaField label="সুযোগ-সুবিধা (Amenities)" rows={2} value={draft.amenities} onChange={set("amenities")} />
            </>
          )}
          {occupied ? null : (
            <SelectField label="স্ট্যাটাস (Current Status)" value={draft.status} onChange={set("status")} options={STATUS_CHOICES} />
          )}
        </form>
      </Dialog>
      <ConfirmDialog
        isOpen={confirming}
        title={`${noun} ${number} মুছে ফেলবেন?`}
        description="আপনি কি নিশ্চিত যে এই ইউনিটটি ইনভেন্টরি থেকে অপসারণ করতে চান? এর ফলে এটি আর রোগী বরাদ্দের তালিকায় প্রদর্শিত হবে না।"
        confirmLabel="হ্যাঁ, মুছে ফেলুন"
        isDestructive
        isLoading={busy}
        onConfirm={() => void remove()}
        onCancel={() => setConfirming(false)}
      />
    </>
  );
}
