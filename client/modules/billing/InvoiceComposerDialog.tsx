import { useCallback, useEffect, useRef, useState, type FormEvent } from "react";
import { newRequestId } from "../../core/backend/request-id";
import { formatTakaAmount } from "../../core/format";
import { exactPaisa, toPaisa } from "../../core/money";
import { Button, Dialog, type ToastType } from "../../core/ui";
import { getDiagnosticTestsCatalog } from "../diagnostics/api";
import { editFormFrom, buildUpdateArgs } from "../patients/edit-rules";
import { searchPatients, updatePatient } from "../patients/api";
import type { PatientRow } from "../patients/types";
import { getHospitalServiceTariffs } from "./api";
import { buildBillingCatalog, STATIC_BILLING_CATALOG, type LiveTest } from "./catalog";
import {
  createInvoice,
  getConsultDoctors,
  getPatientReferralAttribution,
  searchReferralAgentsForBilling,
  type BillingAgent,
  type ReferralAttribution,
} from "./composer-api";
import { addLine, composerTotals, prefilledPaymentPaisa, takaText, type DiscountInput, type DiscountMode, type InvoiceLineDraft } from "./composer-money";
import {
  billingDemographics,
  billRefusal,
  catalogLine,
  CUSTOM_LINE,
  discountReasonText,
  doctorLine,
  lookupOutcome,
  medicineLine,
  MEDICINE_FORMS,
  patientLabel,
  patientRefusal,
  renamedLine,
  type ConsultDoctor,
} from "./composer-rules";
import { getEpisodeBillingPreview } from "./episode-api";
import { ComposerCatalog } from "./ComposerCatalog";
import { ComposerLines, UnbilledStatus, type UnbilledState } from "./ComposerLines";
import { ComposerPatient, DemographicsBox, type PatientSearchView } from "./ComposerPatient";
import type { Invoice } from "./invoice-types";
import { channelOptions, DEFAULT_CHANNEL } from "./payment-channels";
import type { BillingCatalogEntry, CatalogGroup, HospitalServiceTariff } from "./types";
import { unbilledImport } from "./unbilled-import";
import "./composer.css";

const SEARCH_QUIET_MS = 250;
const EMPTY_SEARCH: PatientSearchView = { text: "", results: [], searching: false, message: "" };
const agentRate = (rate: number | null | undefined) => (rate && rate > 0 ? rate : 10);

function attributionText(a: ReferralAttribution): string {
  const from = a.source === "ADMISSION" ? "ভর্তি থেকে স্বয়ংক্রিয় প্রাপ্ত" : "রেজিস্ট্রেশন থেকে প্রাপ্ত";
  return `✓ ${from}: ${a.fullName ?? ""}${a.agentCode ? ` (${a.agentCode})` : ""}`;
}

export interface ComposerQuery {
  text: string;
  token: number;
}

export function InvoiceComposerDialog({ isOpen, query, onClose, onIssued, notify }: {
  isOpen: boolean;
  // A patient to look up at once (the page's address names one).
  query: ComposerQuery | null;
  onClose: () => void;
  onIssued: (invoice: Invoice, invoiceNumber: string) => void;
  notify: (message: string, type: ToastType) => void;
}) {
  const [patient, setPatient] = useState<PatientRow | null>(null);
  const [patientId, setPatientId] = useState("");
  const [search, setSearch] = useState<PatientSearchView>(EMPTY_SEARCH);
  const [typedAddress, setTypedAddress] = useState("");
  const [typedAge, setTypedAge] = useState("");
  const [savingDemographics, setSavingDemographics] = useState(false);
  const [lines, setLines] = useState<InvoiceLineDraft[]>([]);
  const [unbilled, setUnbilled] = useState<UnbilledState>({ kind: "idle" });
  const [mode, setMode] = useState<DiscountMode>("PERCENT");
  const [percentText, setPercentText] = useState("");
  const [fixedText, setFixedText] = useState("");
  const [reason, setReason] = useState("");
  const [paymentText, setPaymentText] = useState("0.00");
  const [method, setMethod] = useState(DEFAULT_CHANNEL);
  const [agents, setAgents] = useState<BillingAgent[]>([]);
  const [agentId, setAgentId] = useState("");
  const [rateText, setRateText] = useState("10");
  const [noReferral, setNoReferral] = useState(false);
  const [attribution, setAttribution] = useState<string | null>(null);
  const [checkingReferral, setCheckingReferral] = useState(false);
  const [liveTests, setLiveTests] = useState<LiveTest[] | null>(null);
  const [tariffs, setTariffs] = useState<HospitalServiceTariff[]>([]);
  const [catalog, setCatalog] = useState<readonly BillingCatalogEntry[]>(STATIC_BILLING_CATALOG);
  const [catalogSearch, setCatalogSearch] = useState("");
  const [tab, setTab] = useState<"ALL" | CatalogGroup>("ALL");
  const [doctors, setDoctors] = useState<ConsultDoctor[]>([]);
  const [doctorId, setDoctorId] = useState("");
  const [medicine, setMedicine] = useState({ name: "", form: "Tablet", quantity: "1", rate: "" });
  const [issuing, setIssuing] = useState(false);

  // One key per composed bill: a double click or a retried request gives one invoice.
  const requestId = useRef(newRequestId());
  // Answers meant for an earlier patient or an earlier opening are dropped.
  const patientGen = useRef(0);
  const openGen = useRef(0);
  const searchTimer = useRef<number | undefined>(undefined);
  const chosenAgent = useRef("");
  chosenAgent.current = agentId;
  const isOpenRef = useRef(isOpen);
  isOpenRef.current = isOpen;

  const discountOf = (m: DiscountMode, p: string, f: string): DiscountInput => ({
    mode: m,
    percent: Number(p) || 0,
    fixedPaisa: Number.isFinite(toPaisa(f)) ? toPaisa(f) : 0,
  });
  const discount = discountOf(mode, percentText, fixedText);

  // Every change of the lines or the discount puts the whole net payable into the payment.
  const billChanged = (nextLines: InvoiceLineDraft[], next: DiscountInput = discount) => {
    setLines(nextLines);
    setPaymentText(takaText(prefilledPaymentPaisa(nextLines, next)));
  };

  // Each opening reloads the agents and the live catalogue; each load may fail on its own.
  useEffect(() => {
    if (!isOpen) return;
    const gen = ++openGen.current;
    const current = () => gen === openGen.current && isOpenRef.current;
    void (async () => {
      const [agentList, tests, doctorList, tariffList] = await Promise.allSettled([
        searchReferralAgentsForBilling(),
        getDiagnosticTestsCatalog(),
        getConsultDoctors(),
        getHospitalServiceTariffs({ isActive: true }),
      ]);
      if (!current()) return;
      const ok = <T,>(r: PromiseSettledResult<{ success: boolean; data?: T; error?: string }>, what: string): T | null => {
        if (r.status === "fulfilled" && r.value.success) return r.value.data as T;
        console.warn(`Failed to load ${what} for the invoice composer`, r.status === "fulfilled" ? r.value.error : r.reason);
        return null;
      };
      const a = ok<BillingAgent[]>(agentList, "referral agents");
      const t = ok<{ tests: LiveTest[] }>(tests, "diagnostic tests");
      const d = ok<{ doctors: ConsultDoctor[] }>(doctorList, "doctors");
      const f = ok<{ tariffs: HospitalServiceTariff[] }>(tariffList, "service tariffs");
      if (a) setAgents(a);
      if (d) setDoctors(d.doctors);
      const nextTests = t?.tests ?? liveTests ?? [];
      const nextTariffs = f?.tariffs ?? tariffs;
      if (t) setLiveTests(t.tests);
      if (f) setTariffs(f.tariffs);
      setCatalog(buildBillingCatalog(nextTests, nextTariffs));
    })();
    // Only an opening reloads; the previous lists are read as they were at that moment.
  }, [isOpen]);

  const chooseAgent = useCallback(
    (id: string, rate: number | null | undefined) => {
      setAgentId(id);
      setNoReferral(false);
      setRateText(String(agentRate(rate)));
    },
    [],
  );

  const loadUnbilled = useCallback(
    async (id: string, withRecord: boolean) => {
      const gen = patientGen.current;
      setUnbilled({ kind: "loading" });
      try {
        const r = await getEpisodeBillingPreview(id);
        if (gen !== patientGen.current) return;
        if (!r.success) {
          console.warn("Unbilled services could not be loaded", r.error);
          setUnbilled({ kind: "idle" });
          return;
        }
        const imported = unbilledImport(r.data, chosenAgent.current);
        if (!imported) {
          setUnbilled(withRecord ? { kind: "none" } : { kind: "idle" });
          return;
        }
        setLines(imported.lines);
        setUnbilled({ kind: "imported", count: imported.lines.length, totalPaisa: imported.totalPaisa });
        if (imported.admissionDiscount) {
          setMode("FIXED");
          setFixedText(takaText(imported.admissionDiscount.paisa));
          setReason(imported.admissionDiscount.reason);
        }
        setPaymentText(takaText(imported.paymentPaisa));
        if (imported.agentId) {
          const agent = agents.find((x) => x.id === imported.agentId);
          chooseAgent(imported.agentId, agent?.commission_rate_percent);
        }
      } catch (e) {
        if (gen === patientGen.current) setUnbilled({ kind: "idle" });
        console.warn("Unbilled services could not be loaded", e);
      }
    },
    [agents, chooseAgent],
  );

  const checkAttribution = useCallback(
    async (id: string) => {
      const gen = patientGen.current;
      setCheckingReferral(true);
      try {
        const r = await getPatientReferralAttribution(id);
        if (gen !== patientGen.current) return;
        if (r.success && r.data) {
          chooseAgent(r.data.referralAgentId, r.data.commissionRatePercent);
          setAttribution(attributionText(r.data));
        } else setAttribution(null);
      } catch (e) {
        console.warn("Referral attribution could not be checked", e);
      } finally {
        if (gen === patientGen.current) setCheckingReferral(false);
      }
    },
    [chooseAgent],
  );

  const selectPatient = (p: PatientRow) => {
    patientGen.current += 1;
    window.clearTimeout(searchTimer.current);
    setPatient(p);
    setPatientId(p.id);
    setTypedAddress(p.address ?? "");
    setTypedAge(p.age === null || p.age === undefined ? "" : String(p.age));
    setSearch({ ...EMPTY_SEARCH, text: patientLabel(p) });
    void checkAttribution(p.id);
    void loadUnbilled(p.id, true);
  };

  const lookup = async (text: string) => {
    const q = text.trim();
    if (!q) return;
    window.clearTimeout(searchTimer.current);
    const gen = ++patientGen.current;
    setSearch((s) => ({ ...s, searching: true, message: "" }));
    try {
      const r = await searchPatients({ query: q, pageSize: 10, countTotal: false });
      if (gen !== patientGen.current) return;
      const outcome = lookupOutcome(q, r.success ? r.data.patients.slice(0, 10) : []);
      if (outcome.kind === "selected") return selectPatient(outcome.patient);
      if (outcome.kind === "listed") return setSearch((s) => ({ ...s, searching: false, results: outcome.patients, message: outcome.message }));
      if (outcome.kind === "idOnly") {
        setPatient(null);
        setPatientId(outcome.patientId);
        setSearch((s) => ({ ...s, searching: false, results: [], message: "" }));
        void checkAttribution(outcome.patientId);
        void loadUnbilled(outcome.patientId, false);
        return;
      }
      setSearch((s) => ({ ...s, searching: false, results: [], message: outcome.message }));
    } catch {
      if (gen === patientGen.current) setSearch((s) => ({ ...s, searching: false, message: "রোগী অনুসন্ধানে ত্রুটি দেখা দিয়েছে।" }));
    }
  };

  const typeSearch = (text: string) => {
    setSearch((s) => ({ ...s, text }));
    window.clearTimeout(searchTimer.current);
    if (!text.trim()) return setSearch((s) => ({ ...s, results: [], searching: false }));
    searchTimer.current = window.setTimeout(async () => {
      if (!isOpenRef.current) return;
      const gen = ++patientGen.current;
      setSearch((s) => ({ ...s, searching: true }));
      try {
        const r = await searchPatients({ query: text.trim(), pageSize: 8, countTotal: false });
        if (gen !== patientGen.current) return;
        setSearch((s) => ({ ...s, searching: false, results: r.success ? r.data.patients.slice(0, 8) : [] }));
      } catch {
        if (gen === patientGen.current) setSearch((s) => ({ ...s, searching: false }));
      }
    }, SEARCH_QUIET_MS);
  };

  useEffect(() => () => window.clearTimeout(searchTimer.current), []);

  // The page's address names a patient: look it up as if typed and searched.
  useEffect(() => {
    if (!query) return;
    setPatient(null);
    setSearch({ ...EMPTY_SEARCH, text: query.text });
    void lookup(query.text);
  }, [query]);

  const changePatient = () => {
    patientGen.current += 1;
    setPatient(null);
    setPatientId("");
    setSearch(EMPTY_SEARCH);
    setLines([]);
    setUnbilled({ kind: "idle" });
    setAttribution(null);
    setCheckingReferral(false);
  };

  const saveDemographics = async () => {
    if (!patient) return;
    if (!typedAddress.trim()) return notify("রোগীর ঠিকানা প্রদান করুন।", "error");
    const age = Number(typedAge);
    if (typedAge.trim() === "" || !Number.isInteger(age) || age < 0) return notify("রোগীর বয়স প্রদান করুন।", "error");
    setSavingDemographics(true);
    try {
      // The whole record goes back with the two new fields, so nothing else on it is cleared.
      const form = {
        ...editFormFrom(patient),
        // The edit form's defaults for unset fields would be written as if chosen.
        gender: patient.gender ?? "",
        maritalStatus: patient.marital_status ?? "",
        emergencyRelation: patient.emergency_contact_relation ?? "",
        address: typedAddress.trim(),
        age: String(age),
      };
      const r = await updatePatient(buildUpdateArgs(patient.id, form));
      if (r.success) {
        setPatient(r.data.patient);
        notify("রোগীর ঠিকানা ও বয়স সফলভাবে সংরক্ষিত হয়েছে!", "success");
      } else notify(r.error || "সংরক্ষণ করা যায়নি।", "error");
    } catch {
      notify("Network error saving demographics", "error");
    } finally {
      setSavingDemographics(false);
    }
  };

  const addDoctor = () => {
    const doctor = doctors.find((d) => d.id === doctorId);
    if (!doctor) return;
    const line = doctorLine(doctor, tariffs);
    if ("error" in line) return notify(line.error, "error");
    billChanged(addLine(lines, line));
    setDoctorId("");
  };

  const addMedicine = () => {
    const line = medicineLine(medicine.name, medicine.form, medicine.quantity, medicine.rate);
    if ("error" in line) return notify(line.error, "error");
    billChanged(addLine(lines, line));
    setMedicine((m) => ({ ...m, name: "", rate: "", quantity: "1" }));
  };

  const setDiscount = (m: DiscountMode, p: string, f: string) => {
    setMode(m);
    setPercentText(p);
    setFixedText(f);
    setPaymentText(takaText(prefilledPaymentPaisa(lines, discountOf(m, p, f))));
  };

  const clearImport = () => {
    setLines([]);
    setUnbilled({ kind: "idle" });
    setPaymentText("0.00");
  };

  const reset = () => {
    changePatient();
    setMode("PERCENT");
    setPercentText("");
    setFixedText("");
    setReason("");
    setPaymentText("0.00");
    setMethod(DEFAULT_CHANNEL);
    setAgentId("");
    setRateText("10");
    setNoReferral(false);
    setCatalogSearch("");
    setTab("ALL");
    requestId.current = newRequestId();
  };

  const referralOn = agentId !== "" && !noReferral;
  const rate = Number(rateText);
  const paymentPaisa = exactPaisa(paymentText) ?? 0;
  const totals = composerTotals(lines, discount, paymentPaisa, referralOn && Number.isFinite(rate) ? rate : null);
  const lacksDemographics = patient !== null && (!(patient.address ?? "").trim() || patient.age === null || patient.age === undefined);

  const issue = async (e: FormEvent) => {
    e.preventDefault();
    if (issuing) return;
    const state = { patientId, patient, typedAddress, typedAge, lines, mode, percent: discount.percent, fixedPaisa: toPaisa(fixedText) || 0 };
    const refusal = patientRefusal(state) ?? billRefusal(state);
    if (refusal) return notify(refusal, "error");
    const demographics = billingDemographics(state);
    const reasonText = discountReasonText(totals.discount, mode, discount.percent, reason);
    setIssuing(true);
    try {
      const r = await createInvoice({
        patientId,
        items: lines.map((l) => ({
          category: l.category,
          itemName: l.itemName,
          unitPrice: l.unitPrice,
          quantity: l.quantity,
          ...(l.referenceId ? { referenceId: l.referenceId } : {}),
        })),
        discountAmount: totals.discount / 100,
        ...(reasonText ? { discountReason: reasonText } : {}),
        initialPaymentAmount: paymentPaisa / 100,
        paymentMethod: method,
        ...(referralOn ? { referralAgentId: agentId, referralCommissionRate: rate } : {}),
        noReferral: !referralOn,
        // Filled on the record only where it has none; the counter needs no patient-edit right.
        ...(lacksDemographics ? { patientAddress: demographics.address, patientAge: demographics.age ?? undefined } : {}),
        requestId: requestId.current,
      });
      if (r.success) {
        reset();
        onIssued(r.data.invoice, r.data.invoice_number);
      } else notify(r.error || "Failed to generate invoice", "error");
    } catch {
      notify("Error generating invoice", "error");
    } finally {
      setIssuing(false);
    }
  };

  const selectedAgent = agents.find((a) => a.id === agentId);

  return (
    <Dialog
      isOpen={isOpen}
      size="xl"
      onClose={onClose}
      dismissible={!issuing}
      title={
        <>
          Generate Patient Invoice
          <span className="ic-subtitle">Add consultation, diagnostic, bed, or surgery charges.</span>
        </>
      }
      footer={
        <div className="ic-foot">
          <span>
            Grand Total: <strong>৳{formatTakaAmount(totals.net / 100)}</strong>
          </span>
          <span>
            Remaining Due: <strong>৳{formatTakaAmount(totals.due / 100)}</strong>
          </span>
          <span className="ic-inline">
            <Button variant="secondary" onClick={onClose} disabled={issuing}>
              Cancel
            </Button>
            <Button variant="primary" type="submit" form="invoice-composer" disabled={issuing}>
              Confirm &amp; Issue Invoice
            </Button>
          </span>
        </div>
      }
    >
      <form
        id="invoice-composer"
        className="ic-form"
        onSubmit={issue}
        // Enter in a field never issues the bill; only the issue button does.
        onKeyDown={(e) => e.key === "Enter" && e.target instanceof HTMLInputElement && e.preventDefault()}
      >
        <ComposerPatient
          patient={patient}
          search={search}
          onType={typeSearch}
          onLookup={() => void lookup(search.text)}
          onPick={selectPatient}
          onChange={changePatient}
        />
        {lacksDemographics ? (
          <DemographicsBox
            address={typedAddress}
            age={typedAge}
            saving={savingDemographics}
            onAddress={setTypedAddress}
            onAge={setTypedAge}
            onSave={() => void saveDemographics()}
          />
        ) : null}

        <ComposerCatalog
          catalog={catalog}
          lines={lines}
          search={catalogSearch}
          tab={tab}
          onSearch={setCatalogSearch}
          onTab={setTab}
          onAdd={(entry) => billChanged(addLine(lines, catalogLine(entry)))}
        />

        <section className="ic-box ic-two">
          <div>
            <p className="ic-heading">🩺 ডাক্তার কনসালটেশন যোগ করুন (Consultation Doctor Fee):</p>
            <div className="ic-inline">
              <select className="vh-input vh-select" aria-label="Consultation doctor" value={doctorId} onChange={(e) => setDoctorId(e.target.value)}>
                <option value="">-- ডাক্তার নির্বাচন করুন --</option>
                {doctors.map((d) => {
                  const fee = d.opd_fee ?? d.consultation_fee;
                  const title = d.designation || d.specialization;
                  return (
                    <option key={d.id} value={d.id}>
                      {d.full_name}
                      {title ? ` (${title})` : ""} — ফি: {fee ? `৳${fee}` : "ফি নির্ধারিত নেই"}
                    </option>
                  );
                })}
              </select>
              <Button variant="secondary" size="sm" disabled={!doctorId} onClick={addDoctor}>
                + যোগ করুন
              </Button>
            </div>
          </div>
          <div>
            <p className="ic-heading">💊 ঔষধ আইটেম যোগ করুন (Pharmacy Medicine Itemization):</p>
            <div className="ic-medicine">
              <input
                className="vh-input"
                aria-label="ঔষধের নাম (Brand / Generic)"
                placeholder="ঔষধের নাম (Brand / Generic)"
                value={medicine.name}
                onChange={(e) => setMedicine((m) => ({ ...m, name: e.target.value }))}
              />
              <select className="vh-input vh-select" aria-label="Medicine form" value={medicine.form} onChange={(e) => setMedicine((m) => ({ ...m, form: e.target.value }))}>
                {MEDICINE_FORMS.map((f) => (
                  <option key={f.value} value={f.value}>
                    {f.label}
                  </option>
                ))}
              </select>
              <input
                className="vh-input"
                aria-label="পরিমাণ"
                placeholder="পরিমাণ"
                type="number"
                min={1}
                value={medicine.quantity}
                onChange={(e) => setMedicine((m) => ({ ...m, quantity: e.target.value }))}
              />
              <input
                className="vh-input"
                aria-label="দর (৳)"
                placeholder="দর (৳)"
                type="number"
                min={0}
                step={0.01}
                value={medicine.rate}
                onChange={(e) => setMedicine((m) => ({ ...m, rate: e.target.value }))}
              />
              <button type="button" className="vh-btn vh-btn-secondary vh-btn-sm" title="ঔষধ যোগ করুন" aria-label="ঔষধ যোগ করুন" onClick={addMedicine}>
                +
              </button>
            </div>
          </div>
        </section>

        <UnbilledStatus state={unbilled} onReload={() => patientId && void loadUnbilled(patientId, patient !== null)} onClear={clearImport} />
        <ComposerLines
          lines={lines}
          catalog={catalog}
          onAddCustom={() => billChanged(addLine(lines, CUSTOM_LINE))}
          onChange={(i, change) => billChanged(lines.map((l, n) => (n === i ? { ...l, ...change } : l)))}
          onRename={(i, name) => billChanged(lines.map((l, n) => (n === i ? renamedLine(l, name, catalog) : l)))}
          onRemove={(i) => billChanged(lines.filter((_, n) => n !== i))}
        />

        <section className="ic-box">
          <div className="ic-row-between">
            <p className="ic-heading">১. রোগীর ছাড় / কমিশন (Patient Concession / Discount)</p>
            <span className="ic-hint">শতকরা বা নির্দিষ্ট টাকা</span>
          </div>
          <div className="ic-inline">
            <button type="button" className={mode === "PERCENT" ? "ic-mode ic-mode-on" : "ic-mode"} aria-pressed={mode === "PERCENT"} onClick={() => setDiscount("PERCENT", percentText, fixedText)}>
              % শতকরা ছাড়
            </button>
            <button type="button" className={mode === "FIXED" ? "ic-mode ic-mode-on" : "ic-mode"} aria-pressed={mode === "FIXED"} onClick={() => setDiscount("FIXED", percentText, fixedText)}>
              ৳ নির্দিষ্ট টাকা
            </button>
            {mode === "PERCENT" ? (
              <input
                className="vh-input"
                aria-label="Discount percent"
                type="number"
                min={0}
                max={60}
                step={0.5}
                placeholder="৫% - ৬০%"
                value={percentText}
                onChange={(e) => setDiscount("PERCENT", e.target.value, fixedText)}
              />
            ) : (
              <input
                className="vh-input"
                aria-label="Discount amount"
                type="number"
                min={0}
                step={0.01}
                placeholder="ছাড়ের নির্দিষ্ট পরিমাণ (৳)"
                value={fixedText}
                onChange={(e) => setDiscount("FIXED", percentText, e.target.value)}
              />
            )}
          </div>
          <DiscountHint mode={mode} percent={discount.percent} discountPaisa={totals.discount} subtotalPaisa={totals.subtotal} />
          <label className="vh-field">
            <span className="vh-label">ছাড় / কমিশনের কারণ (Reason / Authority)</span>
            <input className="vh-input" placeholder="e.g. Director waiver / Poor patient subsidy" maxLength={400} value={reason} onChange={(e) => setReason(e.target.value)} />
          </label>
        </section>

        <section className="ic-box ic-two">
          <label className="vh-field">
            <span className="vh-label">Initial Payment (BDT)</span>
            <input className="vh-input" type="number" min={0} step={0.01} value={paymentText} onChange={(e) => setPaymentText(e.target.value)} />
          </label>
          <label className="vh-field">
            <span className="vh-label">Payment Method</span>
            <select className="vh-input vh-select" value={method} onChange={(e) => setMethod(e.target.value)}>
              {channelOptions("issue").map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
            </select>
          </label>
        </section>

        <section className="ic-box">
          <p className="ic-heading">২. রেফারেল এজেন্টের কমিশন (Referral Agent Commission — Net টাকার ওপর)</p>
          <div className="ic-two">
            <label className="vh-field">
              <span className="vh-label">রেফারেন্স পার্টনার (Reference Partner)</span>
              <select
                className="vh-input vh-select"
                value={agentId}
                onChange={(e) => {
                  const picked = agents.find((a) => a.id === e.target.value);
                  if (picked) chooseAgent(picked.id, picked.commission_rate_percent);
                  else {
                    setAgentId("");
                    setNoReferral(true);
                  }
                }}
              >
                <option value="">কোনো রেফারেন্স নেই (No Referral / Direct)</option>
                {agents.map((a) => (
                  <option key={a.id} value={a.id}>
                    {a.full_name} ({a.agent_code ?? ""}) — {agentRate(a.commission_rate_percent)}%
                  </option>
                ))}
                {agentId && !selectedAgent ? <option value={agentId}>{agentId}</option> : null}
              </select>
            </label>
            <div className="vh-field">
              <label className="vh-label" htmlFor="ic-rate">
                কমিশন শতকরা হার (Commission Rate %) *
              </label>
              <input
                id="ic-rate"
                className="vh-input"
                type="number"
                min={1}
                max={40}
                step={0.5}
                required={referralOn}
                disabled={!referralOn}
                value={rateText}
                onChange={(e) => setRateText(e.target.value)}
              />
              <span className="vh-field-hint">সীমা: ১% - ৪০%</span>
            </div>
          </div>
          {checkingReferral ? <p className="ic-hint">রেফারেন্স যাচাই হচ্ছে...</p> : null}
          {attribution ? <p className="ic-attribution">{attribution}</p> : null}
          {referralOn ? (
            <div className="ic-estimate">
              <p>
                প্রাক্কলিত কমিশন (Estimated Commission): <strong>৳{formatTakaAmount(totals.commission / 100)}</strong>
              </p>
              <p className="ic-hint">
                হিসাবের নিয়ম: সাবটোটাল ({formatTakaAmount(totals.subtotal / 100)}) - রোগীর ছাড় ({formatTakaAmount(totals.discount / 100)}) = নিট{" "}
                {formatTakaAmount(totals.net / 100)}
              </p>
              <p className="ic-hint">এজেন্ট পাবে: নিট টাকার {rateText}%</p>
            </div>
          ) : null}
        </section>
      </form>
    </Dialog>
  );
}

function DiscountHint({ mode, percent, discountPaisa, subtotalPaisa }: { mode: DiscountMode; percent: number; discountPaisa: number; subtotalPaisa: number }) {
  if (mode === "PERCENT" && percent > 0) {
    if (percent < 5 || percent > 60) return <p className="ic-warn-text">⚠️ অনুমোদিত ডিসকাউন্ট শতকরা সীমা ৫% থেকে ৬০%</p>;
    return (
      <p className="ic-hint">
        রোগীর ছাড়: {formatTakaAmount(discountPaisa / 100)} BDT ({percent}% of Subtotal {formatTakaAmount(subtotalPaisa / 100)})
      </p>
    );
  }
  if (mode === "FIXED" && discountPaisa > 0) return <p className="ic-hint">রোগীর ছাড়: {formatTakaAmount(discountPaisa / 100)} BDT (নির্দিষ্ট ছাড়)</p>;
  return null;
}
