import { useState, type FormEvent } from "react";
import { Alert, Dialog, FormDialogFooter, SelectField, Tabs, TextAreaField, TextField } from "../../core/ui";
import { addBed, addCabin } from "./api";
import type { BoardDialogProps } from "./dialog-props";
import { BED_CATEGORIES, NEW_CABIN_TYPES, newBedPayload, newCabinPayload, type BedDraft, type CabinDraft } from "./forms";
import type { Ward } from "./types";

const FORM_ID = "bd-add-unit";

export function AddUnitDialog({ wards, onClose, onDone, showToast }: { wards: Ward[] } & BoardDialogProps) {
  const [kind, setKind] = useState<"bed" | "cabin">("bed");
  const [bed, setBed] = useState<BedDraft>({ number: "", wardId: wards[0]?.id ?? "", category: "General Bed", rate: "500" });
  const [cabin, setCabin] = useState<CabinDraft>({
    number: "",
    type: "AC_DELUXE",
    floor: "5th Floor",
    rate: "2500",
    amenities: "Split AC, TV, Attendant Bed, Attached Bath",
  });
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const setBedField = (field: keyof BedDraft) => (e: { target: { value: string } }) => setBed((d) => ({ ...d, [field]: e.target.value }));
  const setCabinField = (field: keyof CabinDraft) => (e: { target: { value: string } }) =>
    setCabin((d) => ({ ...d, [field]: e.target.value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const payload = kind === "bed" ? newBedPayload(bed) : newCabinPayload(cabin);
    if ("error" in payload) {
      setError(payload.error);
      return;
    }
    setError("");
    setSaving(true);
    try {
      const r = "bed_number" in payload ? await addBed(payload) : await addCabin(payload);
      if (!r.success) {
        setError(r.error || (kind === "bed" ? "বেড তৈরি ব্যর্থ হয়েছে" : "কেবিন তৈরি ব্যর্থ হয়েছে"));
        return;
      }
      showToast(
        "bed_number" in payload
          ? `বেড ${payload.bed_number} সফলভাবে ইনভেন্টরিতে যুক্ত হয়েছে।`
          : `কেবিন ${payload.cabin_number} সফলভাবে ইনভেন্টরিতে যুক্ত হয়েছে।`,
      );
      onDone();
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : kind === "bed" ? "Failed to add bed" : "Failed to add cabin");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      isOpen
      size="md"
      title="নতুন বেড অথবা কেবিন যুক্ত করুন"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId={FORM_ID}
          saving={saving}
          submitLabel={kind === "bed" ? "বেড সেভ করুন" : "কেবিন সেভ করুন"}
          savingLabel="সংরক্ষণ হচ্ছে..."
          cancelLabel="বাতিল"
          onCancel={onClose}
        />
      }
    >
      <p className="bd-muted">হাসপাতাল ওয়ার্ড বেড বা প্রাইভেট কেবিন ইনভেন্টরিতে যোগ করুন</p>
      <Tabs
        ariaLabel="ইউনিটের ধরন"
        active={kind}
        onChange={(id) => {
          setKind(id as "bed" | "cabin");
          setError("");
        }}
        tabs={[
          { id: "bed", label: "ওয়ার্ড বেড (Ward Bed)" },
          { id: "cabin", label: "প্রাইভেট কেবিন (Cabin)" },
        ]}
      />
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="bd-form" onSubmit={submit} noValidate>
        {kind === "bed" ? (
          <>
            <TextField label="বেড নম্বর (Bed Number) *" placeholder="যেমন: MW-105, FW-205, PO-303" value={bed.number} onChange={setBedField("number")} />
            <SelectField
              label="ওয়ার্ড নির্বাচন করুন (Ward) *"
              value={bed.wardId}
              onChange={setBedField("wardId")}
              options={wards.map((w) => ({ value: w.id, label: `${w.name} (${w.floor_number})` }))}
            />
            <SelectField label="বেডের ধরন (Bed Category)" value={bed.category} onChange={setBedField("category")} options={BED_CATEGORIES} />
            <TextField label="দৈনিক ভাড়া (Daily Rate ৳) *" type="number" min="0" step="0.01" value={bed.rate} onChange={setBedField("rate")} />
          </>
        ) : (
          <>
            <TextField
              label="কেবিন নম্বর / নাম (Cabin Number) *"
              placeholder="যেমন: CAB-505 (AC Deluxe)"
              value={cabin.number}
              onChange={setCabinField("number")}
            />
            <SelectField label="কেবিনের ধরন (Cabin Type) *" value={cabin.type} onChange={setCabinField("type")} options={NEW_CABIN_TYPES} />
            <TextField label="ফ্লোর (Floor Number)" value={cabin.floor} onChange={setCabinField("floor")} />
            <TextField label="দৈনিক ভাড়া (Daily Rate ৳) *" type="number" min="0" step="0.01" value={cabin.rate} onChange={setCabinField("rate")} />
            <TextAreaField label="সুবিধাসমূহ (Amenities)" rows={2} value={cabin.amenities} onChange={setCabinField("amenities")} />
          </>
        )}
      </form>
    </Dialog>
  );
}
