import { useState } from "react";
import { Button, Dialog } from "../../core/ui";
import { updateBedStatus, updateCabinStatus } from "./api";
import { unitNumber, unitState } from "./board-rules";
import type { BoardDialogProps } from "./dialog-props";
import type { Unit } from "./types";

export function HousekeepingDialog({ unit, onClose, onDone, showToast }: { unit: Unit } & BoardDialogProps) {
  const [busy, setBusy] = useState(false);
  const number = unitNumber(unit);

  const markVacant = async () => {
    setBusy(true);
    try {
      const r = unit.kind === "bed" ? await updateBedStatus(unit.bed.id, "VACANT") : await updateCabinStatus(unit.cabin.id, "VACANT");
      if (!r.success) {
        showToast(r.error || "স্ট্যাটাস পরিবর্তন করা যায়নি", "error");
        return;
      }
      if (r.data.status === "OCCUPIED") {
        // The patient never left: the unit goes back to them, not to the next admission.
        showToast(`${number}-এ রোগী এখনও ভর্তি আছেন: স্ট্যাটাস OCCUPIED-এ ফিরিয়ে দেওয়া হয়েছে।`, "warning");
      } else {
        showToast(unit.kind === "bed" ? `বেড ${number} পরিষ্কার সম্পন্ন ও প্রস্তুত (VACANT) করা হয়েছে।` : `কেবিন ${number} প্রস্তুত (VACANT) করা হয়েছে।`);
      }
      onDone();
    } catch {
      showToast("স্ট্যাটাস আপডেট ব্যর্থ হয়েছে", "error");
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      isOpen
      size="sm"
      title="হাউসকিপিং ও স্যানিটাইজেশন কন্ট্রোলার"
      onClose={onClose}
      dismissible={!busy}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            বন্ধ করুন (Close)
          </Button>
          <Button variant="success" onClick={() => void markVacant()} loading={busy}>
            জীবাণুমুক্তকরণ সম্পন্ন → প্রস্তুত (Mark as VACANT)
          </Button>
        </>
      }
    >
      <p className="bd-strong">
        ইউনিট: {number} • স্ট্যাটাস: {unitState(unit)}
      </p>
      <ul className="bd-notes">
        <li>• এই ইউনিটে এখন রোগী ভর্তি করা নিষিদ্ধ (Admission Disabled)।</li>
        <li>• বেড জীবাণুমুক্তকরণ ও বেডশীট পরিবর্তন শেষে প্রস্তুত ঘোষণা করতে নিচের বাটনে চাপুন।</li>
      </ul>
    </Dialog>
  );
}
