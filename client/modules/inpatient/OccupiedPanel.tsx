import { useEffect, useState, type FormEvent } from "react";
import { createPortal } from "react-dom";
import { formatCurrencyBDT, formatDateBDT } from "../../core/format";
import { isInstalledPage } from "../../core/installed-pages";
import { Button, ConfirmDialog, Icon, TextAreaField, TextField } from "../../core/ui";
import { updateBedStatus, updateCabinStatus, vacateBed } from "./api";
import { panelRate, unitArg, unitAssignment, unitNumber } from "./board-rules";
import type { BoardDialogProps } from "./dialog-props";
import type { Unit } from "./types";

function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="bd-row">
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
}

// The side panel of an occupied unit: who is in it, and moving, cleaning or discharging them.
export function OccupiedPanel({ unit, onTransfer, onClose, onDone, showToast }: { unit: Unit; onTransfer: () => void } & BoardDialogProps) {
  const number = unitNumber(unit);
  const assignment = unitAssignment(unit);
  const patient = assignment?.patient;
  const rate = formatCurrencyBDT(panelRate(unit));
  const [confirmCleaning, setConfirmCleaning] = useState(false);
  const [discharging, setDischarging] = useState(false);
  const [diagnosis, setDiagnosis] = useState("");
  const [notes, setNotes] = useState("");
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && !busy && !confirmCleaning && onClose();
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [busy, confirmCleaning, onClose]);

  const sendToCleaning = async () => {
    setBusy(true);
    try {
      const r = unit.kind === "bed" ? await updateBedStatus(unit.bed.id, "CLEANING") : await updateCabinStatus(unit.cabin.id, "CLEANING");
      setConfirmCleaning(false);
      if (!r.success) {
        showToast(r.error || "স্ট্যাটাস পরিবর্তন ব্যর্থ হয়েছে", "error");
        return;
      }
      showToast(`${number} হাউসকিপিং ক্লিনিং-এ পাঠানো হয়েছে`, "info");
      onDone();
    } catch {
      setConfirmCleaning(false);
      showToast("স্ট্যাটাস পরিবর্তন ব্যর্থ হয়েছে", "error");
    } finally {
      setBusy(false);
    }
  };

  const discharge = async (e: FormEvent) => {
    e.preventDefault();
    if (!assignment || !diagnosis.trim()) return;
    setBusy(true);
    try {
      const r = await vacateBed(unitArg(unit), {
        assignmentId: assignment.id,
        dischargeNotes: notes.trim() || "Clinical discharge approved by consultant",
        finalDiagnosis: diagnosis.trim(),
      });
      if (!r.success) {
        showToast(r.error || "ডিসচার্জ সম্পন্ন করা যায়নি", "error");
        return;
      }
      showToast(`বেড ${number} সফলভাবে ডিসচার্জ ও জীবাণুমুক্তকরণের জন্য পাঠানো হয়েছে।`);
      onDone();
    } catch {
      showToast("ডিসচার্জ প্রসেস চলাকালীন ত্রুটি হয়েছে", "error");
    } finally {
      setBusy(false);
    }
  };

  return createPortal(
    <div className="vh-backdrop bd-panel-backdrop" onMouseDown={(e) => e.target === e.currentTarget && !busy && onClose()}>
      <aside className="bd-panel" role="dialog" aria-modal="true" aria-label={`${number} OCCUPIED (ভর্তি রোগী)`}>
        <header className="bd-panel-head">
          <div>
            <h2 className="bd-group-title">{number}</h2>
            <p>
              <span className="bd-badge bd-badge-occupied">OCCUPIED (ভর্তি রোগী)</span>{" "}
              <span className="bd-muted">{unit.kind === "bed" ? unit.bed.ward?.name : `Floor ${unit.cabin.floor_number} Cabin`}</span>
            </p>
          </div>
          <button type="button" className="vh-icon-btn" onClick={onClose} disabled={busy} aria-label="বন্ধ করুন / Close">
            <Icon name="close" />
          </button>
        </header>

        <section className="bd-panel-section">
          <h3>রোগীর বিবরণ (Patient Profile)</h3>
          <dl>
            <Row label="Name" value={patient?.full_name || "ভর্তি রোগী (Patient Admitted)"} />
            <Row label="VH-ID" value={patient?.patient_code || "VH-INPATIENT"} />
            <Row label="Gender / Sex" value={patient?.gender || "Not specified"} />
            <Row label="Mobile Phone" value={patient?.phone || "N/A"} />
            <Row label="Tariff Rate" value={`${rate} / day`} />
          </dl>
          {patient?.id && isInstalledPage("/app/patients/preview") ? (
            <a className="bd-link" href={`/app/patients/preview?id=${encodeURIComponent(patient.id)}`}>
              সম্পূর্ণ চার্ট
            </a>
          ) : null}
        </section>

        <section className="bd-panel-section">
          <h3>ক্লিনিক্যাল তথ্য ও ভর্তি রেকর্ড</h3>
          <dl>
            <Row
              label="ভর্তির সময় (Admitted At)"
              value={assignment?.assigned_at ? formatDateBDT(assignment.assigned_at) : "সম্প্রতি ভর্তি করা হয়েছে"}
            />
            <Row label="দায়িত্বপ্রাপ্ত কনসালট্যান্ট" value="কনসালট্যান্ট চিকিৎসক (Inpatient On-Duty Consultant)" />
            <Row label="ভর্তির কারণ / ডায়াগনোসিস" value="ইনপেশেন্ট ওয়ার্ড মনিটরিং ও জরুরি পর্যবেক্ষণ" />
          </dl>
          <div className="bd-charge">
            <span>বর্তমান বেড চার্জ</span>
            <strong>{rate}/দিন</strong>
            <span className="bd-muted">দৈনিক ভাড়া স্বয়ংক্রিয়ভাবে বিলিং লেজারে যুক্ত হয়</span>
          </div>
        </section>

        {discharging ? (
          <form className="bd-panel-section bd-discharge" onSubmit={discharge}>
            <h3>রোগী ছাড়পত্র (Discharge Confirmation)</h3>
            <p className="bd-muted">
              রোগীকে ছাড়পত্র দিলে বেডটি স্বয়ংক্রিয়ভাবে <strong>CLEANING</strong> মোডে চলে যাবে এবং হাউসকিপিং পরিষ্কার করার পূর্ব পর্যন্ত নতুন কোনো রোগী ভর্তি করা যাবে না।
            </p>
            <TextField label="চূড়ান্ত ডায়াগনোসিস (Final Diagnosis) *" required value={diagnosis} onChange={(e) => setDiagnosis(e.target.value)} />
            <TextAreaField label="ছাড়পত্র নোট / পরামর্শ (Discharge Notes)" rows={2} value={notes} onChange={(e) => setNotes(e.target.value)} />
            <div className="bd-actions">
              <Button variant="secondary" onClick={() => setDischarging(false)} disabled={busy}>
                বাতিল
              </Button>
              <Button type="submit" variant="danger" loading={busy} disabled={!diagnosis.trim()}>
                ছাড়পত্র নিশ্চিত করুন (Discharge)
              </Button>
            </div>
          </form>
        ) : (
          <div className="bd-panel-actions">
            <Button onClick={onTransfer} disabled={busy}>
              বেড পরিবর্তন (Transfer)
            </Button>
            <Button variant="secondary" onClick={() => setConfirmCleaning(true)} disabled={busy}>
              ক্লিনিং মার্ক করুন
            </Button>
            {isInstalledPage("/app/ipd") ? (
              <a className="vh-btn vh-btn-secondary vh-btn-md" href="/app/ipd">
                IPD এডমিশন দেখুন
              </a>
            ) : null}
            <Button variant="danger" onClick={() => setDischarging(true)} disabled={busy || !assignment}>
              ছাড়পত্র (Discharge)
            </Button>
          </div>
        )}
      </aside>
      <ConfirmDialog
        isOpen={confirmCleaning}
        title="হাউসকিপিং ক্লিনিং কনফার্মেশন"
        description={`${number} কি অবিলম্বে জীবাণুমুক্তকরণ ও পরিষ্কারের (CLEANING) জন্য পাঠাবেন? এটি বেডের বর্তমান স্ট্যাটাস 'CLEANING'-এ পরিবর্তন করবে।`}
        confirmLabel="ক্লিনিং-এ পাঠান"
        cancelLabel="বাতিল"
        isLoading={busy}
        onConfirm={() => void sendToCleaning()}
        onCancel={() => setConfirmCleaning(false)}
      />
    </div>,
    document.body,
  );
}
