import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { calculateAgeFromDOB } from "../../core/format";
import { isInstalledPage } from "../../core/installed-pages";
import { Alert, Badge, Button, Checkbox, Dialog, SelectField, TextAreaField, TextField } from "../../core/ui";
import { createUnifiedPatientIntake, getIntakeDropdownOptions } from "./api";
import { usePatientSearch } from "./use-patient-search";
import { EditPatientModal } from "./EditPatientModal";
import { PatientIntakeDossierModal } from "./PatientIntakeDossierModal";
import {
  ageLabel,
  ANESTHESIA_TYPES,
  anyService,
  applyServiceDefaults,
  bedOrCabinLabel,
  BLOOD_GROUPS,
  buildIntakeArgs,
  chargePreview,
  concessionProblem,
  criticalCareCardLabel,
  doctorFeeLabel,
  eligibleCriticalCareBeds,
  emptyIntakeForm,
  GENDER_BN,
  isVacant,
  MARITAL_STATUSES,
  otCardLabel,
  patientChoiceLabel,
  RELATIONSHIPS,
  submitLabel,
  validateIntake,
  validatePatientOnly,
  withoutServices,
  type IntakeForm,
  type IntakeMode,
  type NewPatientForm,
  type ServicesForm,
} from "./intake-rules";
import type { DuplicateWarning, IntakeOptions, IntakeResult, PatientRow } from "./types";
import "./patients.css";

export interface UnifiedPatientIntakeModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess?: (patient: PatientRow, episodeId: string, episodeNumber: string) => void;
  initialMode?: IntakeMode;
  initialPatient?: PatientRow | null;
}

const NO_OPTIONS: IntakeOptions = { departments: [], doctors: [], beds: [], cabins: [], units: [], otRooms: [], referralAgents: [] };
const PRIORITIES = ["NORMAL", "URGENT", "CRITICAL"].map((p) => ({ value: p, label: p }));
const GENDERS = [
  { value: "MALE", label: "পুরুষ (Male)" },
  { value: "FEMALE", label: "মহিলা (Female)" },
  { value: "OTHER", label: "অন্যান্য (Other)" },
];

interface Problem {
  message: string;
  field?: string;
  tone?: "danger" | "info";
}

interface Success {
  result: IntakeResult;
  services: ServicesForm;
  percentage: number;
  amount: number;
  referral: boolean;
}

function ServiceCard({ title, subtitle, on, onToggle }: { title: string; subtitle: ReactNode; on: boolean; onToggle: () => void }) {
  return (
    <button type="button" className="pt-service" aria-pressed={on} onClick={onToggle}>
      <div className="pt-service-title">{title}</div>
      <div className="pt-service-sub">{subtitle}</div>
    </button>
  );
}

export function UnifiedPatientIntakeModal({ isOpen, onClose, onSuccess, initialMode = "NEW", initialPatient = null }: UnifiedPatientIntakeModalProps) {
  const [form, setForm] = useState<IntakeForm>(() => emptyIntakeForm(initialMode, initialPatient));
  const [options, setOptions] = useState<IntakeOptions>(NO_OPTIONS);
  const [optionsLoading, setOptionsLoading] = useState(false);
  const [problem, setProblem] = useState<Problem | null>(null);
  const [duplicate, setDuplicate] = useState<DuplicateWarning | null>(null);
  const [submitting, setSubmitting] = useState(false);
  const [success, setSuccess] = useState<Success | null>(null);
  const [search, setSearch] = useState("");
  const [editOpen, setEditOpen] = useState(false);
  const [copied, setCopied] = useState(false);
  // One key per intake: a retried or double-clicked submission returns the patient it registered.
  const requestId = useRef(newRequestId());

  const loadOptions = useCallback(async () => {
    setOptionsLoading(true);
    try {
      const r = await getIntakeDropdownOptions();
      if (r.success) {
        setOptions(r.data);
        setForm((f) => ({ ...f, services: applyServiceDefaults(f.services, r.data) }));
      } else {
        console.error("Failed to load intake options:", r.error);
      }
    } catch (e) {
      console.error("Failed to load intake options:", e);
    } finally {
      setOptionsLoading(false);
    }
  }, []);

  useEffect(() => {
    if (!isOpen) return;
    requestId.current = newRequestId();
    setForm(emptyIntakeForm(initialMode, initialPatient));
    setProblem(null);
    setDuplicate(null);
    setSuccess(null);
    setSearch("");
    void loadOptions();
  }, [isOpen, initialMode, initialPatient, loadOptions]);

  const { hits } = usePatientSearch(search, { enabled: form.mode === "EXISTING", pageSize: 8, delayMs: 250 });

  useEffect(() => {
    if (!problem?.field) return;
    const el = document.getElementById(`intake-${problem.field}`);
    el?.scrollIntoView?.({ block: "center" });
    el?.focus();
  }, [problem]);

  const preview = useMemo(() => chargePreview(form.services, options), [form.services, options]);

  if (!isOpen) return null;

  const clearMessages = () => {
    setProblem(null);
  };
  const setPatient = (field: keyof NewPatientForm) => (e: { target: { value: string } }) => {
    setForm({ ...form, patient: { ...form.patient, [field]: e.target.value } });
    clearMessages();
  };
  const setService = <K extends keyof ServicesForm>(service: K, patch: Partial<ServicesForm[K]>) => {
    setForm({ ...form, services: { ...form.services, [service]: { ...form.services[service], ...patch } } });
    clearMessages();
  };
  const setOpd = (patch: Partial<ServicesForm["opd"]>) => setService("opd", patch);
  const setMode = (mode: IntakeMode) => {
    setForm({ ...form, mode, existingPatient: mode === "NEW" ? null : form.existingPatient });
    setDuplicate(null);
    clearMessages();
  };
  const toggle = (service: keyof ServicesForm) => {
    const services = { ...form.services, [service]: { ...form.services[service], enabled: !form.services[service].enabled } };
    setForm({ ...form, services: applyServiceDefaults(services, options) });
    clearMessages();
  };
  const mark = (field: string) => (problem?.field === field ? "pt-focus" : undefined);

  const send = async (services: ServicesForm, bypassDuplicateWarning: boolean) => {
    const concession = concessionProblem(form.concession);
    if (concession) {
      setProblem({ message: concession, field: "discount" });
      return;
    }
    setSubmitting(true);
    setProblem(null);
    const args = { ...buildIntakeArgs(form, services, options, bypassDuplicateWarning), requestId: requestId.current };
    try {
      const r = await createUnifiedPatientIntake(args);
      if (!r.success) {
        const warning = r.duplicateWarning as DuplicateWarning | undefined;
        if (warning && !bypassDuplicateWarning) {
          setDuplicate(warning);
          return;
        }
        setDuplicate(null);
        setProblem({ message: r.error || "Patient intake failed. No partial admission was committed." });
        return;
      }
      setDuplicate(null);
      requestId.current = newRequestId();
      setSuccess({
        result: r.data,
        services,
        percentage: args.admissionDiscountPercentage,
        amount: args.admissionDiscountAmount,
        referral: Boolean(args.referralAgentId),
      });
      onSuccess?.(r.data.patient, r.data.episodeId, r.data.episodeNumber);
    } catch (e) {
      console.error("Intake action error:", e);
      setProblem({ message: (e instanceof Error && e.message) || "An unexpected error occurred during patient intake." });
    } finally {
      setSubmitting(false);
    }
  };

  const submit = () => {
    const { problem: found, services } = validateIntake(form, options, optionsLoading);
    if (services !== form.services) setForm({ ...form, services });
    if (found) {
      setProblem(found);
      return;
    }
    void send(services, false);
  };

  const registerOnly = () => {
    const found = validatePatientOnly(form);
    if (found) {
      setProblem(found);
      return;
    }
    void send(withoutServices(form.services), false);
  };

  const override = () => void send(form.services, true);

  const turnOff = (service: "ipd" | "criticalCare") => {
    setForm({ ...form, services: { ...form.services, [service]: { ...form.services[service], enabled: false } } });
    clearMessages();
  };

  const chooseExisting = (p: PatientRow) => {
    setForm({ ...form, existingPatient: p });
    setSearch(patientChoiceLabel(p));
    clearMessages();
  };

  const restart = () => {
    setForm(emptyIntakeForm("NEW", null));
    setSuccess(null);
    setDuplicate(null);
    setProblem(null);
    setSearch("");
  };

  if (success) return <SuccessScreen {...{ success, onClose, restart, copied, setCopied, editOpen, setEditOpen }} onEdited={(p) => setSuccess({ ...success, result: { ...success.result, patient: p } })} />;

  const s = form.services;
  const withServices = anyService(s);
  const doctor = options.doctors.find((d) => d.id === s.opd.doctorId);
  const p = form.patient;

  return (
    <Dialog
      isOpen={isOpen}
      onClose={onClose}
      dismissible={!submitting}
      size="xl"
      title="রোগী নিবন্ধন ও ভর্তি (Unified Patient Intake)"
      footer={
        <div className="pt-actions">
          <Button variant="secondary" onClick={onClose} disabled={submitting}>
            বাতিল (Cancel)
          </Button>
          {form.mode === "NEW" ? (
            <Button variant="secondary" onClick={registerOnly} disabled={submitting}>
              👤 শুধু রোগী নিবন্ধন (Register Patient Only)
            </Button>
          ) : null}
          <Button onClick={submit} loading={submitting}>
            {submitLabel(form.mode, withServices)}
          </Button>
        </div>
      }
    >
      <div className="pt-modes" role="group" aria-label="Patient">
        <Button variant={form.mode === "NEW" ? "primary" : "secondary"} size="sm" aria-pressed={form.mode === "NEW"} onClick={() => setMode("NEW")}>
          নতুন রোগী (New Patient)
        </Button>
        <Button variant={form.mode === "EXISTING" ? "primary" : "secondary"} size="sm" aria-pressed={form.mode === "EXISTING"} onClick={() => setMode("EXISTING")}>
          বিদ্যমান রোগী (Existing Patient)
        </Button>
      </div>

      {form.mode === "EXISTING" ? (
        <div>
          <TextField
            id="intake-existingSearch"
            label="রোগী খুঁজুন / Find patient"
            placeholder="Patient ID (P-YYYY-XXXX), name, phone, or NID..."
            value={search}
            className={mark("existingSearch")}
            onChange={(e) => {
              setSearch(e.target.value);
              setForm({ ...form, existingPatient: null });
              clearMessages();
            }}
          />
          {hits.length ? (
            <ul className="pt-hits" aria-label="Matching patients">
              {hits.map((h) => (
                <li key={h.id}>
                  <button type="button" className="pt-hit" onClick={() => chooseExisting(h)}>
                    <strong>{h.full_name}</strong> <span className="pt-hit-meta">{h.phone}</span>
                    <div className="pt-hit-meta">
                      {ageLabel(h)} · Gender: {h.gender ?? "N/A"} · {h.patient_code}
                    </div>
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
        </div>
      ) : (
        <div className="pt-grid">
          <TextField id="intake-fullName" label="পূর্ণ নাম / Full name" required value={p.fullName} onChange={setPatient("fullName")} className={mark("fullName")} />
          <TextField id="intake-phone" label="মোবাইল / Primary phone" required value={p.phone} onChange={setPatient("phone")} className={mark("phone")} placeholder="01712345678" />
          <TextField id="intake-alternatePhone" label="বিকল্প ফোন / Alternate phone" value={p.alternatePhone} onChange={setPatient("alternatePhone")} />
          <TextField id="intake-email" label="ইমেইল / E-mail" type="email" value={p.email} onChange={setPatient("email")} />
          <SelectField id="intake-gender" label="লিঙ্গ / Gender" options={GENDERS} value={p.gender} onChange={setPatient("gender")} />
          <SelectField id="intake-bloodGroup" label="রক্তের গ্রুপ / Blood group" options={BLOOD_GROUPS.map((b) => ({ value: b, label: b }))} value={p.bloodGroup} onChange={setPatient("bloodGroup")} />
          <SelectField
            id="intake-maritalStatus"
            label="বৈবাহিক অবস্থা / Marital status"
            placeholder="Select"
            options={MARITAL_STATUSES.map((m) => ({ value: m, label: m }))}
            value={p.maritalStatus}
            onChange={setPatient("maritalStatus")}
          />
          <TextField id="intake-occupation" label="পেশা / Occupation" value={p.occupation} onChange={setPatient("occupation")} />
          <TextField id="intake-dob" label="জন্ম তারিখ / Date of birth" type="date" value={p.dob} onChange={setPatient("dob")} />
          <TextField id="intake-nid" label="NID / জন্ম নিবন্ধন" value={p.nid} onChange={setPatient("nid")} />
          <TextField id="intake-address" label="বর্তমান ঠিকানা / Present address" value={p.address} onChange={setPatient("address")} />
          <TextField id="intake-emergencyName" label="জরুরি যোগাযোগ / Emergency contact" value={p.emergencyName} onChange={setPatient("emergencyName")} />
          <SelectField
            id="intake-emergencyRelation"
            label="সম্পর্ক / Relationship"
            options={RELATIONSHIPS.map((r) => ({ value: r, label: r }))}
            value={p.emergencyRelation}
            onChange={setPatient("emergencyRelation")}
          />
          <TextField id="intake-emergencyPhone" label="জরুরি ফোন / Emergency phone" value={p.emergencyPhone} onChange={setPatient("emergencyPhone")} />
        </div>
      )}

      <div className="pt-grid">
        <TextField
          id="intake-encounterAt"
          label="তারিখ ও সময় (ঢাকা) / Encounter time"
          type="datetime-local"
          value={form.encounterAt}
          onChange={(e) => {
            setForm({ ...form, encounterAt: e.target.value });
            clearMessages();
          }}
        />
      </div>

      <h3 className="pt-section">Select Services / Admissions (ভর্তি ও সেবা নির্বাচন)</h3>
      <p className="vh-muted">Click any card to add or remove services.</p>
      <div className="pt-cards">
        <ServiceCard title="OPD Consultation" subtitle={s.opd.enabled ? doctorFeeLabel(doctor) : "Consultation"} on={s.opd.enabled} onToggle={() => toggle("opd")} />
        <ServiceCard
          title="IPD Admission"
          subtitle={s.ipd.enabled ? bedOrCabinLabel(s, options.beds, options.cabins) : "Bed / Cabin"}
          on={s.ipd.enabled}
          onToggle={() => toggle("ipd")}
        />
        <ServiceCard
          title="Critical Care"
          subtitle={s.criticalCare.enabled ? criticalCareCardLabel(s, options.units) : "ICU / CCU / HDU"}
          on={s.criticalCare.enabled}
          onToggle={() => toggle("criticalCare")}
        />
        <ServiceCard title="Operation Theatre (OT)" subtitle={s.ot.enabled ? otCardLabel(s) : "Surgery / Procedure"} on={s.ot.enabled} onToggle={() => toggle("ot")} />
      </div>

      {s.opd.enabled ? (
        <div className="pt-grid">
          <SelectField
            id="intake-opdDepartment"
            label="বিভাগ / Department"
            options={options.departments.map((d) => ({ value: d.id, label: d.name }))}
            value={s.opd.departmentId}
            onChange={(e) => setOpd({ departmentId: e.target.value })}
          />
          <SelectField
            id="intake-opdDoctor"
            label="ডাক্তার / Doctor"
            options={options.doctors.map((d) => ({ value: d.id, label: `${d.full_name}${d.specialization ? ` — ${d.specialization}` : ""}` }))}
            value={s.opd.doctorId}
            onChange={(e) => setOpd({ doctorId: e.target.value })}
          />
          <SelectField id="intake-opdPriority" label="অগ্রাধিকার / Priority" options={PRIORITIES} value={s.opd.priority} onChange={(e) => setOpd({ priority: e.target.value as ServicesForm["opd"]["priority"] })} />
          <TextAreaField id="intake-opdComplaint" label="প্রধান সমস্যা / Chief complaint" rows={2} value={s.opd.chiefComplaint} onChange={(e) => setOpd({ chiefComplaint: e.target.value })} />
        </div>
      ) : null}

      {s.ipd.enabled ? <IpdFields ipd={s.ipd} options={options} set={(patch) => setService("ipd", patch)} mark={mark} /> : null}
      {s.criticalCare.enabled ? (
        <CriticalCareFields cc={s.criticalCare} options={options} set={(patch) => setService("criticalCare", patch)} mark={mark} />
      ) : null}
      {s.ot.enabled ? <OtFields ot={s.ot} options={options} set={(patch) => setService("ot", patch)} /> : null}

      {withServices ? (
        <div className="vh-card">
          <div className="vh-card-body">
            <p className="pt-section">Initial Charge Preview</p>
            <p className="pt-code">{preview.total} BDT</p>
            <div className="pt-chips">
              {preview.chips.map((c) => (
                <Badge key={c.service} tone="info">
                  {c.service}: {c.amount}
                </Badge>
              ))}
            </div>
            <p className="vh-muted">IPD/Critical Care preview is one configured daily unit; OT and OPD are booked procedures; final billing is calculated from exact items.</p>
          </div>
        </div>
      ) : null}

      <h3 className="pt-section">ভর্তি ছাড় ও রেফারেল (Admission Concession & Referral)</h3>
      <div className="pt-grid">
        <SelectField
          id="intake-discountKind"
          label="ছাড়ের ধরন / Concession"
          options={[
            { value: "PERCENT", label: "শতকরা (%)" },
            { value: "FIXED", label: "নির্দিষ্ট টাকা (৳)" },
          ]}
          value={form.concession.kind}
          onChange={(e) => {
            setForm({ ...form, concession: { ...form.concession, kind: e.target.value as "PERCENT" | "FIXED" } });
            clearMessages();
          }}
        />
        {form.concession.kind === "PERCENT" ? (
          <TextField
            id="intake-discount"
            label="ছাড় (%) / Percentage"
            type="number"
            min={0}
            max={60}
            value={form.concession.percentage}
            className={mark("discount")}
            onChange={(e) => {
              setForm({ ...form, concession: { ...form.concession, percentage: e.target.value } });
              clearMessages();
            }}
          />
        ) : (
          <TextField
            id="intake-discount"
            label="ছাড় (৳) / Amount"
            type="number"
            min={0}
            value={form.concession.amount}
            className={mark("discount")}
            onChange={(e) => {
              setForm({ ...form, concession: { ...form.concession, amount: e.target.value } });
              clearMessages();
            }}
          />
        )}
        <TextField
          id="intake-discountReason"
          label="ছাড়ের কারণ / Reason"
          value={form.concession.reason}
          onChange={(e) => setForm({ ...form, concession: { ...form.concession, reason: e.target.value } })}
        />
        <SelectField
          id="intake-referralAgent"
          label="রেফারেল এজেন্ট / Referral agent"
          placeholder="সরাসরি রোগী (No Referral)"
          options={options.referralAgents.map((a) => ({ value: a.id, label: `${a.full_name} (${a.agent_code})` }))}
          value={form.referralAgentId}
          onChange={(e) => setForm({ ...form, referralAgentId: e.target.value })}
        />
      </div>
      {form.referralAgentId ? <p className="vh-muted">রেফারেল এজেন্টের কমিশন রোগীর ছাড় বাদে নেট বিলের ওপর হিসাব করা হবে (commission on the net bill after the patient's concession).</p> : null}

      <p className="vh-muted">One submission = one atomic transaction. A failure rolls back all selected admissions.</p>

      {duplicate ? (
        <Alert tone="warning" title="Potential Duplicate Patient">
          <p>Potential duplicate patient detected ({duplicate.confidence}). Please select the existing patient or explicitly continue.</p>
          <ul>
            {duplicate.matchedPatients.map((m) => (
              <li key={m.id}>
                {m.patient_code} • {m.full_name} • {m.phone} — {m.matchSignal}
              </li>
            ))}
          </ul>
          <ul>
            {duplicate.reasons.map((r) => (
              <li key={r}>{r}</li>
            ))}
          </ul>
          <div className="pt-actions">
            <Button
              variant="secondary"
              size="sm"
              onClick={() => {
                setMode("EXISTING");
                setProblem({ message: "Search and select the matching patient.", tone: "info" });
              }}
            >
              Switch to Existing Patient
            </Button>
            <Button variant="danger" size="sm" onClick={override} loading={submitting}>
              Continue Anyway (Audited Override)
            </Button>
          </div>
        </Alert>
      ) : null}

      {problem ? (
        <Alert tone={problem.tone ?? "danger"}>
          <p>{problem.message}</p>
          <div className="pt-actions">
            {s.criticalCare.enabled && problem.message.includes("Critical Care") ? (
              <Button size="sm" variant="secondary" onClick={() => turnOff("criticalCare")}>
                ক্রিটিক্যাল কেয়ার ছাড়া এগিয়ে যান (Continue Without CC)
              </Button>
            ) : null}
            {s.ipd.enabled && problem.message.includes("আইপিডি") ? (
              <Button size="sm" variant="secondary" onClick={() => turnOff("ipd")}>
                আইপিডি ছাড়া এগিয়ে যান (Continue Without IPD)
              </Button>
            ) : null}
            {s.criticalCare.enabled ? (
              <Button size="sm" variant="ghost" onClick={() => turnOff("criticalCare")}>
                ক্রিটিক্যাল ছাড়া এগিয়ে যান (Skip CC)
              </Button>
            ) : null}
            {s.ipd.enabled ? (
              <Button size="sm" variant="ghost" onClick={() => turnOff("ipd")}>
                আইপিডি ছাড়া এগিয়ে যান (Skip IPD)
              </Button>
            ) : null}
          </div>
        </Alert>
      ) : null}
      {optionsLoading ? <p className="vh-muted">লোড হচ্ছে...</p> : null}
    </Dialog>
  );
}

const doctorChoices = (o: IntakeOptions) =>
  o.doctors.map((d) => ({ value: d.id, label: `${d.full_name}${d.specialization ? ` — ${d.specialization}` : ""}` }));
const departmentChoices = (o: IntakeOptions) => o.departments.map((d) => ({ value: d.id, label: d.name }));

function IpdFields({ ipd, options, set, mark }: {
  ipd: ServicesForm["ipd"];
  options: IntakeOptions;
  set: (patch: Partial<ServicesForm["ipd"]>) => void;
  mark: (field: string) => string | undefined;
}) {
  const beds = options.beds.filter((b) => isVacant(b.status) || b.id === ipd.bedId);
  const cabins = options.cabins.filter((c) => isVacant(c.status) || c.id === ipd.cabinId);
  return (
    <fieldset className="pt-grid" aria-label="IPD Admission">
      <SelectField id="intake-ipdDepartment" label="বিভাগ / Department" options={departmentChoices(options)} value={ipd.departmentId} onChange={(e) => set({ departmentId: e.target.value })} />
      <SelectField id="intake-ipdDoctor" label="দায়িত্বপ্রাপ্ত ডাক্তার / Attending doctor" options={doctorChoices(options)} value={ipd.doctorId} onChange={(e) => set({ doctorId: e.target.value })} />
      <SelectField
        id="intake-ipdBed"
        label="বেড / Bed"
        placeholder="—"
        className={mark("ipdBed")}
        options={beds.map((b) => ({ value: b.id, label: `${b.bed_number}${b.ward_name ? ` — ${b.ward_name}` : ""} (৳${b.daily_rate}/day)` }))}
        value={ipd.bedId}
        onChange={(e) => set({ bedId: e.target.value })}
      />
      <SelectField
        id="intake-ipdCabin"
        label="কেবিন / Cabin"
        placeholder="কেবিন নেওয়া হয়নি"
        options={cabins.map((c) => ({ value: c.id, label: `${c.cabin_number}${c.cabin_type ? ` — ${c.cabin_type}` : ""} (৳${c.daily_rate}/day)` }))}
        value={ipd.cabinId}
        onChange={(e) => set({ cabinId: e.target.value })}
      />
      <SelectField
        id="intake-ipdReferral"
        label="রেফারেল এজেন্ট / Referral agent"
        placeholder="সরাসরি রোগী (No Referral)"
        options={options.referralAgents.map((a) => ({ value: a.id, label: `${a.full_name} (${a.agent_code})` }))}
        value={ipd.referralAgentId}
        onChange={(e) => set({ referralAgentId: e.target.value })}
      />
      <TextAreaField id="intake-ipdDiagnosis" label="প্রাথমিক রোগ নির্ণয় / Provisional diagnosis" rows={2} value={ipd.provisionalDiagnosis} onChange={(e) => set({ provisionalDiagnosis: e.target.value })} />
    </fieldset>
  );
}

function CriticalCareFields({ cc, options, set, mark }: {
  cc: ServicesForm["criticalCare"];
  options: IntakeOptions;
  set: (patch: Partial<ServicesForm["criticalCare"]>) => void;
  mark: (field: string) => string | undefined;
}) {
  const eligible = eligibleCriticalCareBeds(
    options.units.find((u) => u.id === cc.unitId),
    options.beds,
  );
  const chooseUnit = (unitId: string) =>
    set({ unitId, bedNumber: eligibleCriticalCareBeds(options.units.find((u) => u.id === unitId), options.beds)[0]?.bed_number ?? "" });
  return (
    <fieldset className="pt-grid" aria-label="Critical Care">
      <SelectField
        id="intake-ccUnit"
        label="ইউনিট / Unit"
        placeholder="—"
        className={mark("ccUnit")}
        options={options.units.map((u) => ({ value: u.id, label: `${u.unit_name} (${u.unit_type})` }))}
        value={cc.unitId}
        onChange={(e) => chooseUnit(e.target.value)}
      />
      <SelectField
        id="intake-ccBed"
        label="বেড / Bed"
        placeholder="—"
        className={mark("ccBed")}
        options={eligible.map((b) => ({ value: b.bed_number, label: `${b.bed_number} (Vacant)` }))}
        value={cc.bedNumber}
        onChange={(e) => set({ bedNumber: e.target.value })}
      />
      <SelectField id="intake-ccDoctor" label="ভর্তিকারী ডাক্তার / Admitting doctor" options={doctorChoices(options)} value={cc.doctorId} onChange={(e) => set({ doctorId: e.target.value })} />
      <TextAreaField id="intake-ccDiagnosis" label="প্রাথমিক রোগ নির্ণয় / Initial diagnosis" rows={2} value={cc.initialDiagnosis} onChange={(e) => set({ initialDiagnosis: e.target.value })} />
      <Checkbox label="ভেন্টিলেটর প্রয়োজন (Ventilator required)" checked={cc.ventilatorRequired} onChange={(e) => set({ ventilatorRequired: e.target.checked })} />
    </fieldset>
  );
}

function OtFields({ ot, options, set }: {
  ot: ServicesForm["ot"];
  options: IntakeOptions;
  set: (patch: Partial<ServicesForm["ot"]>) => void;
}) {
  return (
    <fieldset className="pt-grid" aria-label="Operation Theatre (OT)">
      <SelectField
        id="intake-otRoom"
        label="ওটি রুম / Theatre"
        options={options.otRooms.map((r) => ({ value: r.id, label: `${r.room_number} — ${r.room_name}` }))}
        value={ot.roomId}
        onChange={(e) => set({ roomId: e.target.value })}
      />
      <SelectField id="intake-otSurgeon" label="সার্জন / Primary surgeon" options={doctorChoices(options)} value={ot.surgeonId} onChange={(e) => set({ surgeonId: e.target.value })} />
      <SelectField
        id="intake-otAnesthesia"
        label="অ্যানেস্থেসিয়া / Anaesthesia"
        options={ANESTHESIA_TYPES.map((a) => ({ value: a, label: a }))}
        value={ot.anesthesiaType}
        onChange={(e) => set({ anesthesiaType: e.target.value })}
      />
      <TextField id="intake-otProcedure" label="প্রসিডিউর / Procedure" value={ot.procedureName} onChange={(e) => set({ procedureName: e.target.value })} />
      <TextField id="intake-otStart" label="শুরুর সময় (ঢাকা) / Scheduled start" type="datetime-local" value={ot.scheduledStart} onChange={(e) => set({ scheduledStart: e.target.value })} />
      <TextField id="intake-otCharge" label="আনুমানিক চার্জ (৳) / Estimated charge" type="number" min={0} value={ot.estimatedCharge} onChange={(e) => set({ estimatedCharge: e.target.value })} />
    </fieldset>
  );
}

function SuccessScreen({ success, onClose, restart, copied, setCopied, editOpen, setEditOpen, onEdited }: {
  success: Success;
  onClose: () => void;
  restart: () => void;
  copied: boolean;
  setCopied: (v: boolean) => void;
  editOpen: boolean;
  setEditOpen: (v: boolean) => void;
  onEdited: (p: PatientRow) => void;
}) {
  const { result, services } = success;
  const [dossierOpen, setDossierOpen] = useState(false);
  const p = result.patient;
  const code = p.patient_code || p.registration_serial || p.id.slice(0, 8);
  const age = p.dob ? `${calculateAgeFromDOB(p.dob)} বছর` : typeof p.age === "number" ? `${p.age} বছর` : "N/A";
  const chips = [
    services.opd.enabled && result.opdVisitId ? "OPD বহির্বিভাগ" : "",
    services.ipd.enabled && result.ipdVisitId ? "IPD অন্তর্বিভাগ" : "",
    services.criticalCare.enabled && result.criticalCareAdmissionId ? "ক্রিটিক্যাল কেয়ার" : "",
    services.ot.enabled && result.otBookingId ? "OT সার্জারি" : "",
  ].filter(Boolean);
  const copy = async () => {
    try {
      await navigator.clipboard?.writeText(code);
    } catch {
      // the code stays on screen to copy by hand
    }
    setCopied(true);
    window.setTimeout(() => setCopied(false), 2500);
  };
  return (
    <>
      <Dialog isOpen={!dossierOpen} onClose={onClose} size="lg" title="নিবন্ধন ও ভর্তি সফল (Registration Complete)">
        <div className="pt-success">
          <p>Patient record created. You can view the full dossier, edit details, or proceed directly to billing.</p>
          <Badge tone="success">সফলভাবে নিবন্ধিত / Active Patient</Badge>
          <h3>{p.full_name}</h3>
          <p>
            📱 {p.phone} · {age} · {GENDER_BN[p.gender ?? ""] ?? "N/A"} · রক্ত: {p.blood_group && p.blood_group !== "UNKNOWN" ? p.blood_group : "অজানা"}
          </p>
          <p className="vh-muted">রোগী কোড (Patient Code)</p>
          <p className="pt-code" data-testid="intake-patient-code">
            {code}{" "}
            <Button size="sm" variant="ghost" icon="copy" onClick={copy}>
              {copied ? "কপি হয়েছে!" : "Copy"}
            </Button>
          </p>
          {result.opdVisitNumber ? <p className="vh-muted">{result.opdVisitNumber}</p> : null}
          <div className="pt-chips" style={{ justifyContent: "center" }}>
            {(chips.length ? chips : ["সাধারণ রোগী নিবন্ধন (General Registration)"]).map((c) => (
              <Badge key={c} tone="primary">
                {c}
              </Badge>
            ))}
          </div>
          <p>
            {success.percentage > 0 && success.amount > 0
              ? `✓ রোগীর ভর্তি ছাড়: ${success.percentage}% নির্ধারিত`
              : success.amount > 0
                ? `✓ রোগীর নির্ধারিত ছাড়: ৳${success.amount}`
                : "কোন ভর্তি ছাড় প্রযোজ্য হয়নি"}
          </p>
          <p>{success.referral ? "✓ রেফারেল এজেন্ট কমিশন: রোগীর ছাড় বাদে নেট বিলের ওপর প্রদেয়" : "সরাসরি হাসপাতাল রোগী (No Referral Broker)"}</p>
        </div>
        <div className="pt-actions">
          <Button variant="secondary" onClick={() => setDossierOpen(true)}>
            ইনটেক ফাইল / ডসিয়ার দেখুন (View Intake Dossier)
          </Button>
          <Button variant="secondary" onClick={() => setEditOpen(true)}>
            তথ্য সংশোধন (Edit)
          </Button>
          {isInstalledPage("/app/billing") ? (
            <a className="vh-btn vh-btn-secondary vh-btn-md" href={`/app/billing?code=${encodeURIComponent(p.patient_code || p.id)}`} title="Auto-load Services & Invoice">
              সরাসরি বিলিংয়ে যান (Billing)
            </a>
          ) : null}
          <Button variant="secondary" onClick={restart}>
            ➕ নতুন রোগী নিবন্ধন করুন (Register Another)
          </Button>
          <Button onClick={onClose}>সম্পন্ন ও বন্ধ করুন (Done & Close)</Button>
        </div>
      </Dialog>
      <EditPatientModal isOpen={editOpen} onClose={() => setEditOpen(false)} patient={p} onSuccess={onEdited} />
      <PatientIntakeDossierModal isOpen={dossierOpen} onClose={() => setDossierOpen(false)} patientId={p.id} onPatientUpdated={onEdited} />
    </>
  );
}

