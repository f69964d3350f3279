import { useState, type FormEvent } from "react";
import { formatCurrencyBDT } from "../../core/format";
import { Alert, Button, ConfirmDialog, Dialog, SelectField, TextField } from "../../core/ui";
import { addUnitBed, createUnit, deleteUnit, updateUnit, type UnitInput } from "./api";
import type { CareUnit, UnitType } from "./types";

const TYPE_OPTIONS = [
  { value: "ICU", label: "ICU (Intensive Care)" },
  { value: "CCU", label: "CCU (Coronary Care)" },
  { value: "ICCU", label: "ICCU (Intensive Coronary)" },
  { value: "SICU", label: "SICU (Surgical ICU)" },
  { value: "MICU", label: "MICU (Medical ICU)" },
  { value: "PICU", label: "PICU (Pediatric ICU)" },
];
const NEW_UNIT: UnitInput = { unit_name: "", unit_type: "ICU", floor: "3rd Floor", total_beds: 4, daily_charge: 8000 };

type Form = { kind: "new" } | { kind: "edit"; unit: CareUnit } | { kind: "bed"; unit: CareUnit } | null;

function UnitForm({ initial, title, submitLabel, onSubmit }: {
  initial: UnitInput;
  title: string;
  submitLabel: string;
  onSubmit: (input: UnitInput) => Promise<void>;
}) {
  const [u, setU] = useState(initial);
  const submit = (e: FormEvent) => {
    e.preventDefault();
    void onSubmit({ ...u, unit_name: u.unit_name.trim() });
  };
  return (
    <form className="cc-form cc-section" onSubmit={submit} noValidate>
      <h4 className="cc-span">{title}</h4>
      <TextField label="ইউনিটের নাম" placeholder="e.g. Main Medical ICU" value={u.unit_name} onChange={(e) => setU({ ...u, unit_name: e.target.value })} />
      <SelectField label="ইউনিট টাইপ" value={u.unit_type} options={TYPE_OPTIONS} onChange={(e) => setU({ ...u, unit_type: e.target.value as UnitType })} />
      <TextField label="ফ্লোর" value={u.floor} onChange={(e) => setU({ ...u, floor: e.target.value })} />
      <TextField label="মোট বেড সংখ্যা" type="number" min="0" value={u.total_beds} onChange={(e) => setU({ ...u, total_beds: Number(e.target.value) })} />
      <TextField label="দৈনিক সার্ভিস চার্জ (BDT/day)" type="number" min="0" value={u.daily_charge} onChange={(e) => setU({ ...u, daily_charge: Number(e.target.value) })} />
      <div className="cc-span">
        <Button type="submit">{submitLabel}</Button>
      </div>
    </form>
  );
}

function BedForm({ unit, onSubmit }: { unit: CareUnit; onSubmit: (number: string, rate: number) => Promise<void> }) {
  const [number, setNumber] = useState("");
  const [rate, setRate] = useState(unit.daily_charge);
  return (
    <form
      className="cc-form cc-section"
      onSubmit={(e) => {
        e.preventDefault();
        void onSubmit(number.trim().toUpperCase(), rate);
      }}
      noValidate
    >
      <h4 className="cc-span">+ ইউনিটে নতুন বেড সংযুক্ত করুন</h4>
      <TextField label="বেড কোড / নম্বর" placeholder={`e.g. ${unit.unit_type}-07`} value={number} onChange={(e) => setNumber(e.target.value)} />
      <TextField label="দৈনিক চার্জ (BDT/day)" type="number" min="0" value={rate} onChange={(e) => setRate(Number(e.target.value))} />
      <div className="cc-span">
        <Button type="submit">বেড যোগ করুন</Button>
      </div>
    </form>
  );
}

// Units and their tariffs: add, edit, retire, and add beds to a unit.
export function UnitsDialog({ units, loading, onClose, onChanged }: {
  units: CareUnit[];
  loading: boolean;
  onClose: () => void;
  onChanged: (message: string) => void;
}) {
  const [form, setForm] = useState<Form>(null);
  const [removing, setRemoving] = useState<CareUnit | null>(null);
  const [error, setError] = useState("");

  const run = async (work: () => Promise<{ success: boolean; error?: string }>, ok: string, failed: string) => {
    try {
      const r = await work();
      if (!r.success) return setError(r.error || failed);
      setError("");
      setForm(null);
      onChanged(ok);
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : failed);
    }
  };
  const save = async (input: UnitInput) => {
    if (!input.unit_name) return setError("ইউনিটের নাম লিখুন");
    if (form?.kind === "edit")
      return run(() => updateUnit(form.unit.id, input), `ইউনিট "${input.unit_name}" সফলভাবে আপডেট হয়েছে।`, "আপডেট ব্যর্থ হয়েছে");
    return run(() => createUnit(input), `নতুন ইউনিট "${input.unit_name}" যুক্ত হয়েছে।`, "ইউনিট তৈরি ব্যর্থ হয়েছে");
  };

  return (
    <Dialog isOpen size="xl" title="ক্রিটিক্যাল কেয়ার ইউনিট ও ট্যারিফ ব্যবস্থাপনা (Critical Care Units)" onClose={onClose}>
      <p className="cc-muted">ICU / CCU / HDU ইউনিট তৈরি, দৈনিক সার্ভিস চার্জ ও রিসোর্স কন্ট্রোল</p>
      {error ? <Alert>{error}</Alert> : null}
      <div className="cc-row">
        <h4>{`নিবন্ধিত ক্রিটিক্যাল কেয়ার ইউনিট তালিকা (${units.length} টি)`}</h4>
        <Button size="sm" onClick={() => setForm({ kind: "new" })}>
          + নতুন ইউনিট যোগ করুন
        </Button>
      </div>
      {loading ? <p className="cc-muted">লোড হচ্ছে...</p> : null}
      {!loading && units.length === 0 ? <p className="cc-muted">কোনো ক্রিটিক্যাল কেয়ার ইউনিট পাওয়া যায়নি।</p> : null}
      <ul className="cc-units">
        {units.map((u) => (
          <li key={u.id} className="cc-unit">
            <div>
              <strong>{`${u.unit_type} • ${u.unit_name}`}</strong>
              <p className="cc-muted">{`${u.floor || "3rd Floor"} • মোট বেড: ${u.total_beds} টি`}</p>
              <p>
                দৈনিক সার্ভিস চার্জ: <strong>{formatCurrencyBDT(u.daily_charge)}/দিন</strong>
              </p>
            </div>
            <div className="cc-row">
              <Button size="sm" variant="secondary" onClick={() => setForm({ kind: "bed", unit: u })}>
                + বেড
              </Button>
              <Button size="sm" variant="ghost" onClick={() => setForm({ kind: "edit", unit: u })}>
                এডিট
              </Button>
              <Button size="sm" variant="danger" onClick={() => setRemoving(u)}>
                মুছুন
              </Button>
            </div>
          </li>
        ))}
      </ul>
      {form?.kind === "new" ? <UnitForm key="new" initial={NEW_UNIT} title="+ নতুন ক্রিটিক্যাল কেয়ার ইউনিট" submitLabel="ইউনিট সংরক্ষণ করুন" onSubmit={save} /> : null}
      {form?.kind === "edit" ? (
        <UnitForm
          key={form.unit.id}
          initial={{ ...form.unit, floor: form.unit.floor ?? "3rd Floor" }}
          title={`ইউনিট এডিট: ${form.unit.unit_name}`}
          submitLabel="পরিবর্তন সংরক্ষণ করুন"
          onSubmit={save}
        />
      ) : null}
      {form?.kind === "bed" ? (
        <BedForm
          key={form.unit.id}
          unit={form.unit}
          onSubmit={(number, rate) => run(() => addUnitBed(form.unit.id, number, rate), `বেড ${number} ইউনিটে যুক্ত হয়েছে।`, "বেড যোগ করা যায়নি")}
        />
      ) : null}
      <ConfirmDialog
        isOpen={removing !== null}
        title="ইউনিট মুছে ফেলতে চান?"
        description="আপনি কি নিশ্চিত যে এই ক্রিটিক্যাল কেয়ার ইউনিটটি অপসারণ করতে চান? কোনো সক্রিয় রোগী ভর্তি না থাকলে এটি মুছে ফেলা হবে।"
        confirmLabel="হ্যাঁ, মুছে ফেলুন"
        isDestructive
        onCancel={() => setRemoving(null)}
        onConfirm={() => {
          const unit = removing!;
          setRemoving(null);
          void run(() => deleteUnit(unit.id), "ইউনিট অপসারণ সম্পন্ন হয়েছে।", "অপসারণ ব্যর্থ হয়েছে");
        }}
      />
    </Dialog>
  );
}
