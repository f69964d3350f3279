import { useEffect, useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { Alert, Button, Checkbox, Dialog, FormDialogFooter, SelectField, TextAreaField, TextField } from "../../core/ui";
import { usePatientSearch } from "../patients/use-patient-search";
import type { PatientRow } from "../patients/types";
import { admitPatient, getVacantBeds } from "./api";
import { bedsFor, customBed, unitFor } from "./care-rules";
import { UNIT_TYPES, type CareUnit, type UnitType, type VacantBed } from "./types";

const FORM_ID = "cc-admit";
const TYPE_NAMES: Record<UnitType, string> = {
  ICU: "Intensive Care Unit (ICU)",
  ICCU: "Intensive Coronary Care Unit (ICCU)",
  CCU: "Coronary Care Unit (CCU)",
  SICU: "Surgical ICU (SICU)",
  MICU: "Medical ICU (MICU)",
  PICU: "Pediatric ICU (PICU)",
};

export function AdmissionDialog({ type: openedType, units, onClose, onDone }: {
  type: UnitType;
  units: CareUnit[];
  onClose: () => void;
  onDone: (message: string) => void;
}) {
  const [query, setQuery] = useState("");
  const { hits } = usePatientSearch(query, { pageSize: 20, delayMs: 300 });
  const [searching, setSearching] = useState(false);
  useEffect(() => setSearching(query.trim().length >= 2), [query]);
  useEffect(() => setSearching(false), [hits]);
  const [patient, setPatient] = useState<PatientRow | null>(null);
  const [type, setType] = useState<UnitType>(unitFor(units, openedType)?.unit_type ?? openedType);
  const unit = units.find((u) => u.unit_type === type) ?? units[0];
  const [beds, setBeds] = useState<VacantBed[]>([]);
  const [custom, setCustom] = useState(false);
  const [bedNumber, setBedNumber] = useState("");
  const [diagnosis, setDiagnosis] = useState("");
  const [ventilator, setVentilator] = useState(false);
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);
  const requestId = useRef(newRequestId());

  useEffect(() => {
    let live = true;
    void getVacantBeds(type).then((r) => {
      if (!live) return;
      const list = r.success ? bedsFor(unit, r.data) : [];
      setBeds(list);
      setCustom(list.length === 0);
      setBedNumber(list[0]?.bed_number ?? customBed(type));
    });
    return () => {
      live = false;
    };
  }, [type, unit]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!patient) return setError("অনুগ্রহ করে একজন রোগী নির্বাচন করুন (Please select a registered patient).");
    if (!diagnosis.trim()) return setError("রোগীর প্রাথমিক রোগ নির্ণয় (Initial Diagnosis) উল্লেখ করুন।");
    const bed = bedNumber.trim().toUpperCase();
    if (!bed) return setError("বেড নম্বর আবশ্যক।");
    setError("");
    setSaving(true);
    try {
      const r = await admitPatient({
        patient_id: patient.id,
        unit_id: unit?.id ?? "",
        bed_number: bed,
        initial_diagnosis: diagnosis.trim(),
        ventilator_required: ventilator,
        requestId: requestId.current,
      });
      if (!r.success) return setError(r.error || "ক্রিটিক্যাল কেয়ারে ভর্তি করাতে ব্যর্থ হয়েছে।");
      onDone("রোগী সফলভাবে ক্রিটিক্যাল কেয়ার ইউনিটে ভর্তি করা হয়েছে।");
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : "ক্রিটিক্যাল কেয়ারে ভর্তি করাতে ব্যর্থ হয়েছে।");
    } finally {
      setSaving(false);
    }
  };

  const unitOptions = units.length
    ? units.map((u) => ({ value: u.unit_type, label: `${u.unit_name} (${u.unit_type})` }))
    : UNIT_TYPES.map((t) => ({ value: t, label: TYPE_NAMES[t] }));

  return (
    <Dialog
      isOpen
      size="lg"
      title="নতুন ক্রিটিক্যাল কেয়ার ভর্তি (ICU/CCU Admission)"
      onClose={onClose}
      dismissible={!saving}
      footer={
        <FormDialogFooter
          formId={FORM_ID}
          saving={saving}
          submitLabel="ভর্তি সম্পন্ন করুন (Admit Patient)"
          savingLabel="ভর্তি হচ্ছে..."
          cancelLabel="বাতিল (Cancel)"
          onCancel={onClose}
        />
      }
    >
      <p className="cc-muted">জীবন রক্ষাকারী নিবিড় পর্যবেক্ষণ ইউনিটে রোগী ভর্তি ও ভেন্টিলেটর বরাদ্দ</p>
      {error ? <Alert>{error}</Alert> : null}
      <form id={FORM_ID} className="cc-form" onSubmit={submit} noValidate>
        <div className="cc-span">
          {patient ? (
            <div className="cc-chosen">
              <div>
                <strong>{patient.full_name}</strong>
                <p className="cc-muted">{`ID: ${patient.patient_code} • Phone: ${patient.phone ?? ""} • ${patient.gender ?? ""}`}</p>
              </div>
              <Button size="sm" variant="ghost" onClick={() => setPatient(null)}>
                পরিবর্তন করুন
              </Button>
            </div>
          ) : (
            <>
              <TextField
                label="রোগী নির্বাচন করুন *"
                placeholder="রোগীর নাম বা মোবাইল নম্বর বা Patient ID দিয়ে খুঁজুন..."
                value={query}
                onChange={(e) => setQuery(e.target.value)}
              />
              <div className="cc-picker" role="listbox" aria-label="রোগী">
                {searching ? (
                  <p className="cc-muted">তালিকা লোড হচ্ছে...</p>
                ) : hits.length === 0 ? (
                  query.trim().length >= 2 ? <p className="cc-muted">কোন রোগী পাওয়া যায়নি</p> : null
                ) : (
                  hits.map((p) => (
                    <button key={p.id} type="button" role="option" aria-selected={false} className="cc-pick" onClick={() => setPatient(p)}>
                      <strong>{p.full_name}</strong>
                      <span className="cc-muted">{`${p.patient_code} • ${p.phone ?? ""}`}</span>
                    </button>
                  ))
                )}
              </div>
            </>
          )}
        </div>
        <SelectField
          label="ক্রিটিক্যাল ইউনিট (Unit Type)"
          value={type}
          onChange={(e) => setType(e.target.value as UnitType)}
          options={unitOptions}
        />
        <div>
          {custom ? (
            <TextField label="বেড নম্বর (Bed Number) *" placeholder={`e.g. ${customBed(type)}`} value={bedNumber} onChange={(e) => setBedNumber(e.target.value)} />
          ) : (
            <SelectField
              label="বেড নম্বর (Bed Number) *"
              value={bedNumber}
              onChange={(e) => setBedNumber(e.target.value)}
              options={beds.map((b) => ({ value: b.bed_number, label: `${b.bed_number} (Vacant)` }))}
            />
          )}
          {beds.length > 0 ? (
            <Button
              size="sm"
              variant="ghost"
              onClick={() => {
                setCustom(!custom);
                setBedNumber(custom ? beds[0]!.bed_number : customBed(type));
              }}
            >
              {custom ? "তালিকা থেকে বাছুন" : "কাস্টম বেড টাইপ"}
            </Button>
          ) : null}
        </div>
        <div className="cc-span">
          <TextAreaField label="প্রাথমিক রোগ নির্ণয় / কারণ (Initial Diagnosis) *" rows={2} value={diagnosis} onChange={(e) => setDiagnosis(e.target.value)} />
        </div>
        <div className="cc-span">
          <Checkbox
            label="মেকানিক্যাল ভেন্টিলেটর সাপোর্ট (Invasive Ventilator) — রোগীর কি তাৎক্ষণিক ভেন্টিলেটর সাপোর্টের প্রয়োজন আছে?"
            checked={ventilator}
            onChange={(e) => setVentilator(e.target.checked)}
          />
        </div>
      </form>
    </Dialog>
  );
}
