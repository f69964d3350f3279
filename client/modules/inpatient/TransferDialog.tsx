import { useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { formatCurrencyBDT } from "../../core/format";
import { Alert, Dialog, FormDialogFooter, SelectField, Tabs, TextAreaField, TextField } from "../../core/ui";
import { transferBed } from "./api";
import { bedOwnRate, cabinRate, transferTargets, unitAssignment, unitNumber } from "./board-rules";
import type { BoardDialogProps } from "./dialog-props";
import { DEFAULT_CONSULTANT } from "./forms";
import type { Inventory, Unit } from "./types";

const FORM_ID = "bd-transfer";

export function TransferDialog({ unit, inventory, onClose, onDone, showToast }: { unit: Unit; inventory: Inventory } & BoardDialogProps) {
  const targets = transferTargets(inventory, unit);
  const [kind, setKind] = useState<"bed" | "cabin">("bed");
  const [destination, setDestination] = useState("");
  const [reason, setReason] = useState("Step-down transfer to general ward");
  const [doctorName, setDoctorName] = useState(DEFAULT_CONSULTANT);
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const requestId = useRef(newRequestId());
  const patientName = unitAssignment(unit)?.patient?.full_name || "Inpatient";

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!destination) {
      setError(kind === "bed" ? "অনুগ্রহ করে গন্তব্য বেড নির্বাচন করুন" : "অনুগ্রহ করে গন্তব্য কেবিন নির্বাচন করুন");
      return;
    }
    setError("");
    setSaving(true);
    try {
      const source = unit.kind === "bed" ? { sourceBedId: unit.bed.id } : { sourceCabinId: unit.cabin.id };
      const target = kind === "bed" ? { destinationBedId: destination } : { destinationCabinId: destination };
      const r = await transferBed(source, target, { reason: reason.trim(), doctorName: doctorName.trim(), requestId: requestId.current });
      if (!r.success) {
        setError(r.error || "স্থানান্তর সম্পন্ন করা যায়নি");
        return;
      }
      showToast(`রোগী ${patientName} সফলভাবে নতুন বেডে স্থানান্তর করা হয়েছে।`);
      onDone();
    } catch {
      setError("বেড স্থানান্তর প্রক্রিয়ায় ত্রুটি ঘটেছে");
    } finally {
      setSaving(false);
    }
  };

  const options =
    kind === "bed"
      ? targets.beds.map((b) => ({ value: b.id, label: `${b.bed_number} — ${b.ward?.name || "General Ward"} (${formatCurrencyBDT(bedOwnRate(b))}/দিন)` }))
      : targets.cabins.map((c) => ({
          value: c.id,
          label: `Cabin ${c.cabin_number} — Floor ${c.floor_number} (${formatCurrencyBDT(cabinRate(c, 600))}/দিন)`,
        }));

  return (
    <Dialog
      isOpen
      size="md"
      title="বেড / কেবিন স্থানান্তর (Bed Transfer)"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId={FORM_ID}
          saving={saving}
          submitLabel="স্থানান্তর নিশ্চিত করুন (Confirm Transfer)"
          savingLabel="সংরক্ষণ হচ্ছে..."
          cancelLabel="বাতিল"
          onCancel={onClose}
        />
      }
    >
      <p className="bd-muted">
        বর্তমান অবস্থান: {unitNumber(unit)} • রোগী: {patientName}
      </p>
      <Tabs
        ariaLabel="গন্তব্যের ধরন"
        active={kind}
        onChange={(id) => {
          setKind(id as "bed" | "cabin");
          setDestination("");
          setError("");
        }}
        tabs={[
          { id: "bed", label: `ওয়ার্ড বেড (${targets.beds.length} খালি)` },
          { id: "cabin", label: `কেবিন (${targets.cabins.length} খালি)` },
        ]}
      />
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="bd-form" onSubmit={submit} noValidate>
        <div className="bd-span">
          {options.length === 0 ? (
            <p className="bd-muted">{kind === "bed" ? "বর্তমানে অন্য কোনো সাধারণ বেড খালি নেই।" : "বর্তমানে কোনো কেবিন খালি নেই।"}</p>
          ) : (
            <SelectField
              label={kind === "bed" ? "খালি ওয়ার্ড বেড নির্বাচন করুন (Select Vacant Bed) *" : "খালি কেবিন নির্বাচন করুন (Select Vacant Cabin) *"}
              placeholder={kind === "bed" ? "-- খালি বেড নির্বাচন করুন --" : "-- খালি কেবিন নির্বাচন করুন --"}
              value={destination}
              onChange={(e) => setDestination(e.target.value)}
              options={options}
            />
          )}
        </div>
        <div className="bd-span">
          <TextAreaField label="স্থানান্তরের ক্লিনিক্যাল কারণ (Clinical Reason) *" rows={2} value={reason} onChange={(e) => setReason(e.target.value)} />
        </div>
        <TextField label="অনুমোদনকারী চিকিৎসক (Approving Consultant)" value={doctorName} onChange={(e) => setDoctorName(e.target.value)} />
        <ul className="bd-span bd-notes">
          <li>• বর্তমান ইউনিটটি হাউসকিপিংয়ের জন্য CLEANING অবস্থায় যাবে।</li>
          <li>• নতুন ইউনিটটি তার নিজস্ব দৈনিক চার্জে OCCUPIED হবে — সবকিছু একটি ট্রানজেকশনে সম্পন্ন হবে।</li>
        </ul>
      </form>
    </Dialog>
  );
}
