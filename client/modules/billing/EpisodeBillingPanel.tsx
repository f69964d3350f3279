import { cloneElement, useCallback, useEffect, useMemo, useState, type ReactElement } from "react";
import { formatCurrencyBDT } from "../../core/format";
import { Badge, Button, ConfirmDialog, Dialog, SelectField, TextAreaField, TextField } from "../../core/ui";
import { searchPatients } from "../patients/api";
import type { PatientRow } from "../patients/types";
import {
  addEpisodeServiceCharge,
  collectSettlementPayment,
  completeEpisodeDischarge,
  deleteEpisodeServiceCharge,
  editEpisodeServiceCharge,
  getEpisodeBillingPreview,
  prepareEpisodeSettlement,
  restoreEpisodeServiceWaiver,
  searchReferralAgents,
  waiveEpisodeService,
  type AgentOption,
  type DischargeForm,
} from "./episode-api";
import {
  CHARGE_CATEGORIES,
  DISCHARGE_TYPES,
  EPISODE_CHARGE_PRESETS,
  episodeStatement,
  formatDhakaDateTime,
  includedLines,
  maxConcession,
  OWES,
  settlementFigures,
} from "./episode-rules";
import type { EpisodeBillingLine, EpisodeBillingOverview, EpisodePatient, EpisodeServiceWaiver } from "./episode-types";
import { EpisodeFigures, EpisodeHistory, ExcludedLines, InvoiceHistory, UnbilledTable, WaiverLedger } from "./EpisodeLedgerSections";
import { EpisodeStatementPrint, printStatement } from "./EpisodeStatementPrint";
import { channelOptions, DEFAULT_CHANNEL } from "./payment-channels";
import "./episode.css";

export interface EpisodeBillingPanelProps {
  // The patient to open with (id, code, serial or phone); without one the panel starts at the search.
  patientId?: string;
  // An element that opens the panel in place of the default button.
  triggerButton?: ReactElement<{ onClick?: () => void }>;
  defaultOpen?: boolean;
  // Called after every change the panel made (charge, waiver, settlement, payment, discharge).
  onChanged?: () => void;
}

type Chosen = EpisodePatient;

const EMPTY_CHARGE = { category: "PROCEDURE", itemName: "", quantity: "1", unitPrice: "0", notes: "" };
const EMPTY_DISCHARGE: DischargeForm = { dischargeType: "NORMAL", finalDiagnosis: "", hospitalCourse: "", dischargeAdvice: "", followupInstructions: "" };
const SETTLEMENT_METHODS = channelOptions("settlement");

export function EpisodeBillingPanel({ patientId, triggerButton, defaultOpen = false, onChanged }: EpisodeBillingPanelProps) {
  const [open, setOpen] = useState(defaultOpen);
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<PatientRow[]>([]);
  const [searching, setSearching] = useState(false);
  const [chosen, setChosen] = useState<Chosen | null>(null);
  const [patientKey, setPatientKey] = useState(patientId ?? "");
  const [overview, setOverview] = useState<EpisodeBillingOverview | null>(null);
  const [agents, setAgents] = useState<AgentOption[]>([]);
  const [excluded, setExcluded] = useState<Set<string>>(new Set());
  const [concession, setConcession] = useState("0");
  const [concessionReason, setConcessionReason] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [success, setSuccess] = useState("");
  const [addOpen, setAddOpen] = useState(false);
  const [charge, setCharge] = useState(EMPTY_CHARGE);
  const [editing, setEditing] = useState<{ line: EpisodeBillingLine; form: typeof EMPTY_CHARGE } | null>(null);
  const [deleting, setDeleting] = useState<EpisodeBillingLine | null>(null);
  const [waiving, setWaiving] = useState<{ line: EpisodeBillingLine; reason: string } | null>(null);
  const [settlement, setSettlement] = useState<{ invoiceId: string; invoiceNumber: string; due: number } | null>(null);
  const [payAmount, setPayAmount] = useState("");
  const [payMethod, setPayMethod] = useState(DEFAULT_CHANNEL);
  const [payNotes, setPayNotes] = useState("");
  const [discharge, setDischarge] = useState<DischargeForm>(EMPTY_DISCHARGE);
  const [dischargedAt, setDischargedAt] = useState<string | null>(null);

  useEffect(() => setPatientKey(patientId ?? ""), [patientId]);

  const fail = (message: string) => {
    setSuccess("");
    setError(message);
  };
  const succeed = (message: string) => {
    setError("");
    setSuccess(message);
  };

  const load = useCallback(async (key: string) => {
    if (!key) return;
    try {
      const result = await getEpisodeBillingPreview(key);
      if (result.success) {
        setOverview(result.data);
        setExcluded(new Set());
        if (result.data.admissionDiscountAmount > 0) setConcession("0");
      } else {
        setOverview(null);
        setError(result.error || "Failed to load episode billing preview.");
      }
    } catch {
      setOverview(null);
      setError("Failed to load episode billing preview.");
    }
  }, []);

  useEffect(() => {
    if (!open || !patientKey) return;
    searchReferralAgents()
      .then((r) => setAgents(r.success && Array.isArray(r.data) ? r.data : []))
      .catch(() => setAgents([]));
    void load(patientKey);
  }, [open, patientKey, load]);

  useEffect(() => {
    const text = query.trim();
    if (text.length < 2) {
      setResults([]);
      return;
    }
    const timer = window.setTimeout(async () => {
      setSearching(true);
      try {
        const r = await searchPatients({ query: text, page: 1, pageSize: 10, countTotal: false });
        setResults(r.success ? r.data.patients : []);
      } catch {
        setResults([]);
      } finally {
        setSearching(false);
      }
    }, 300);
    return () => window.clearTimeout(timer);
  }, [query]);

  const included = useMemo(() => includedLines(overview?.lines ?? [], excluded), [overview, excluded]);
  const excludedLines = (overview?.lines ?? []).filter((l) => excluded.has(l.reference_id));
  const admissionDiscount = overview?.admissionDiscountAmount ?? 0;
  const figures = settlementFigures(included, admissionDiscount, Number(concession) || 0);
  const concessionCap = maxConcession(figures.unbilled, admissionDiscount);
  const trackedDue = settlement?.due ?? 0;
  const patient: Chosen | null = chosen ?? overview?.patient ?? null;
  const agentName = agents.find((a) => a.id === overview?.referralAgentId)?.full_name ?? "Direct / No Agent";

  const changed = async (message: string) => {
    succeed(message);
    await load(patientKey);
    onChanged?.();
  };

  const run = async (work: () => Promise<void>, fallback: string) => {
    setBusy(true);
    try {
      await work();
    } catch {
      fail(fallback);
    } finally {
      setBusy(false);
    }
  };

  const pick = (p: PatientRow) => {
    setChosen(p);
    setQuery("");
    setResults([]);
    setOverview(null);
    setSettlement(null);
    setDischargedAt(null);
    setError("");
    setSuccess("");
    setPatientKey(p.id);
  };

  const chargeValues = (form: typeof EMPTY_CHARGE) => ({ quantity: Number(form.quantity), unitPrice: Number(form.unitPrice) });

  const addCharge = () => {
    if (!overview) return fail("No active episode found to add service charge.");
    if (!charge.itemName.trim()) return fail("Item / Service name is required.");
    const { quantity, unitPrice } = chargeValues(charge);
    if (!(quantity > 0) || !(unitPrice >= 0)) return fail("Valid quantity and non-negative unit price required.");
    void run(async () => {
      const r = await addEpisodeServiceCharge(overview.episodeId, overview.patient?.id ?? patientKey, {
        category: charge.category,
        itemName: charge.itemName.trim(),
        quantity,
        unitPrice,
        notes: charge.notes.trim() || undefined,
      });
      if (!r.success) return fail(r.error || "Failed to add service charge.");
      setCharge(EMPTY_CHARGE);
      setAddOpen(false);
      await changed("Custom service charge recorded.");
    }, "Failed to add service charge.");
  };

  const saveEdit = () => {
    if (!editing?.line.charge_id) return;
    if (!editing.form.itemName.trim()) return fail("Item name is required.");
    const { quantity, unitPrice } = chargeValues(editing.form);
    if (!(quantity > 0) || !(unitPrice >= 0)) return fail("Valid quantity and non-negative unit price required.");
    const chargeId = editing.line.charge_id;
    void run(async () => {
      const r = await editEpisodeServiceCharge(chargeId, { itemName: editing.form.itemName.trim(), quantity, unitPrice, notes: editing.form.notes.trim() || undefined });
      if (!r.success) return fail(r.error || "Failed to update service charge.");
      setEditing(null);
      await changed("Service charge updated.");
    }, "Failed to update service charge.");
  };

  const confirmDelete = () => {
    const chargeId = deleting?.charge_id;
    setDeleting(null);
    if (!chargeId) return;
    void run(async () => {
      const r = await deleteEpisodeServiceCharge(chargeId);
      if (!r.success) return fail(r.error || "Failed to delete service charge.");
      await changed("Unbilled service charge removed.");
    }, "Failed to delete service charge.");
  };

  const exclude = (l: EpisodeBillingLine) => {
    setExcluded((s) => new Set(s).add(l.reference_id));
    succeed(`Excluded "${l.item_name}" from bill.`);
  };
  const restoreLine = (l: EpisodeBillingLine) => {
    setExcluded((s) => {
      const next = new Set(s);
      next.delete(l.reference_id);
      return next;
    });
    succeed(`Restored "${l.item_name}" to bill.`);
  };

  const confirmWaiver = () => {
    if (!overview || !waiving) return;
    const reason = waiving.reason.trim();
    if (reason.length < 3) return fail("A waiver justification of at least 3 characters is required.");
    const line = waiving.line;
    void run(async () => {
      const r = await waiveEpisodeService({
        patientId: overview.patient?.id ?? patientKey,
        episodeId: overview.episodeId,
        referenceId: line.reference_id,
        serviceCategory: line.service_category,
        itemName: line.item_name.trim(),
        waivedAmount: line.total_price,
        waiverReason: reason,
      });
      if (!r.success) return fail(r.error || "Failed to permanently waive service charge.");
      setWaiving(null);
      await changed(`Service "${line.item_name}" permanently waived and recorded in audit ledger.`);
    }, "Failed to permanently waive service charge.");
  };

  const restoreWaiver = (w: EpisodeServiceWaiver) =>
    void run(async () => {
      const r = await restoreEpisodeServiceWaiver(w.id, "Staff restored charge back to active billing ledger.");
      if (!r.success) return fail(r.error || "Failed to restore waived service charge.");
      await changed(`Restored "${w.item_name}" back to unbilled active services.`);
    }, "Failed to restore waived service charge.");

  const generate = () => {
    if (!overview) return fail("No active patient-care episode found.");
    if (included.length === 0) return fail("No billable services remaining. Please restore an excluded item or add a service charge.");
    void run(async () => {
      const r = await prepareEpisodeSettlement({
        patientId: overview.patient?.id ?? patientKey,
        episodeId: overview.episodeId,
        discountAmount: figures.totalDiscount,
        discountReason: concessionReason.trim() || overview.admissionDiscountReason || undefined,
        referralAgentId: overview.referralAgentId,
        excludedReferenceIds: excluded.size > 0 ? [...excluded] : undefined,
      });
      if (!r.success) return fail(r.error || "Failed to generate settlement invoice.");
      setSettlement({ invoiceId: r.data.invoiceId, invoiceNumber: r.data.invoiceNumber, due: r.data.dueAmount });
      setPayAmount(String(r.data.dueAmount));
      await changed(`Final settlement invoice generated: ${r.data.invoiceNumber}`);
    }, "Failed to generate settlement invoice.");
  };

  const pay = () => {
    if (!settlement) return;
    const amount = Number(payAmount);
    if (!(amount > 0)) return fail("Payment amount must be greater than zero.");
    void run(async () => {
      const r = await collectSettlementPayment(settlement.invoiceId, amount, payMethod, payNotes);
      if (!r.success) return fail(r.error || "Payment recording failed.");
      setSettlement({ ...settlement, due: r.data.updatedDue });
      setPayAmount(String(r.data.updatedDue));
      setPayNotes("");
      await changed(`Payment of ${formatCurrencyBDT(amount)} recorded successfully. Receipt #${r.data.payment.receipt_number}`);
    }, "Payment recording failed.");
  };

  const authorizeDischarge = () => {
    if (!overview) return;
    if (trackedDue > OWES) return fail("Complete payment of the final settlement before discharge.");
    if (!discharge.finalDiagnosis.trim()) return fail("Final diagnosis is required.");
    void run(async () => {
      const r = await completeEpisodeDischarge(overview.patient?.id ?? patientKey, overview.episodeId, {
        ...discharge,
        finalDiagnosis: discharge.finalDiagnosis.trim(),
      });
      if (!r.success) return fail(r.error || "Discharge could not be completed.");
      setDischargedAt(r.data.dischargedAt);
      succeed(`Episode discharged and bed/cabin released at ${formatDhakaDateTime(r.data.dischargedAt)}.`);
      onChanged?.();
    }, "Discharge could not be completed.");
  };

  const print = () => {
    if (!overview) return window.print();
    try {
      printStatement();
    } catch {
      window.print();
    }
  };

  const trigger = triggerButton ? (
    cloneElement(triggerButton, { onClick: () => setOpen(true) })
  ) : (
    <Button variant="secondary" icon="plus" onClick={() => setOpen(true)}>
      Episode Billing & Discharge
    </Button>
  );

  const title = (
    <span className="ep-title">
      <span>
        Patient Episode Billing, Service Ledger & Discharge
        <small className="ep-muted">Full stay history, error correction, extra service charges, unbilled settlement & atomic bed release.</small>
      </span>
      {overview ? (
        <Button size="sm" variant="ghost" title="Print Statement / Invoice (Thermal or Standard)" aria-label="Print Statement / Invoice (Thermal or Standard)" onClick={print}>
          Print
        </Button>
      ) : null}
    </span>
  );

  return (
    <>
      {trigger}
      <Dialog isOpen={open} onClose={() => setOpen(false)} title={title} size="xl" dismissible={!busy}>
        <div className="ep-panel">
          <section className="ep-section">
            <TextField
              label="Search Patient (by Serial / UHID, Code, Name, Phone, or NID)"
              placeholder="Type REG-..., VH-..., Name, Phone, or NID..."
              value={query}
              onChange={(e) => setQuery(e.target.value)}
            />
            {searching ? <p className="ep-muted">Searching directory...</p> : null}
            {results.length > 0 ? (
              <ul className="ep-results" role="listbox" aria-label="Patients found">
                {results.map((p) => (
                  <li key={p.id}>
                    <button type="button" onClick={() => pick(p)}>
                      <strong>{p.full_name}</strong>{" "}
                      <span className="ep-muted">
                        {p.registration_serial || p.patient_code} • {p.phone}
                      </span>{" "}
                      <span className="ep-muted">{p.patient_code}</span>
                    </button>
                  </li>
                ))}
              </ul>
            ) : null}
            {patient ? (
              <div className="ep-card">
                <strong>{patient.full_name}</strong>
                <span>Serial: {patient.registration_serial || patient.patient_code}</span>
                <span className="ep-muted">
                  {patient.gender} • {patient.phone}
                </span>
              </div>
            ) : null}
          </section>

          {error ? <div className="ep-message ep-error" role="alert">{error}</div> : null}
          {success ? <div className="ep-message ep-success" role="status">{success}</div> : null}

          {!overview ? (
            <p className="ep-empty">
              {patientKey
                ? "No active hospitalization or care episode found for this patient."
                : "Search and select a patient above to view their active care episode and billing ledger."}
            </p>
          ) : (
            <>
              <EpisodeFigures overview={overview} unbilled={figures.unbilled} excludedCount={excluded.size} />
              <EpisodeHistory overview={overview} />
              <UnbilledTable
                lines={overview.lines}
                included={included}
                disabled={busy}
                actions={{
                  onAdd: () => setAddOpen(true),
                  onEdit: (line) => setEditing({ line, form: { category: line.service_category, itemName: line.item_name, quantity: String(line.quantity), unitPrice: String(line.unit_price), notes: "" } }),
                  onDelete: setDeleting,
                  onExclude: exclude,
                  onWaive: (line) => setWaiving({ line, reason: "" }),
                }}
              />
              <ExcludedLines
                lines={excludedLines}
                onRestore={restoreLine}
                onRestoreAll={() => {
                  setExcluded(new Set());
                  succeed("Restored all services to bill.");
                }}
              />
              <WaiverLedger waivers={overview.waived_items} onRestore={restoreWaiver} disabled={busy} />

              {addOpen ? (
                <section className="ep-section ep-form" aria-label="Add Extra Service or Investigation">
                  <h3>Add Extra Service or Investigation</h3>
                  <div className="ep-presets">
                    <span className="ep-muted">Quick Presets:</span>
                    {EPISODE_CHARGE_PRESETS.map((p) => (
                      <Button key={p.label} size="sm" variant="ghost" onClick={() => setCharge({ ...charge, category: p.category, itemName: p.itemName, quantity: "1", unitPrice: String(p.price) })}>
                        {p.label}
                      </Button>
                    ))}
                  </div>
                  <div className="ep-grid">
                    <SelectField label="Category" options={CHARGE_CATEGORIES} value={charge.category} onChange={(e) => setCharge({ ...charge, category: e.target.value })} />
                    <TextField label="Item / Service Name" required placeholder="e.g. CBC Test, Oxygen Cylinder..." value={charge.itemName} onChange={(e) => setCharge({ ...charge, itemName: e.target.value })} />
                    <TextField label="Quantity" type="number" min={1} value={charge.quantity} onChange={(e) => setCharge({ ...charge, quantity: e.target.value })} />
                    <TextField label="Unit Price (BDT)" type="number" min={0} value={charge.unitPrice} onChange={(e) => setCharge({ ...charge, unitPrice: e.target.value })} />
                  </div>
                  <TextField label="Notes / Clinical Rationale" placeholder="Optional explanation or reference number" value={charge.notes} onChange={(e) => setCharge({ ...charge, notes: e.target.value })} />
                  <div className="ep-row">
                    <Button variant="ghost" onClick={() => setAddOpen(false)}>
                      Cancel
                    </Button>
                    <Button onClick={addCharge} loading={busy} disabled={busy}>
                      {busy ? "Adding..." : "Confirm Item"}
                    </Button>
                  </div>
                </section>
              ) : null}

              {editing ? (
                <section className="ep-section ep-form" aria-label="Edit Custom Service Charge">
                  <h3>Edit Custom Service Charge</h3>
                  <div className="ep-grid">
                    <TextField label="Item Name" value={editing.form.itemName} onChange={(e) => setEditing({ ...editing, form: { ...editing.form, itemName: e.target.value } })} />
                    <TextField label="Quantity" type="number" min={1} value={editing.form.quantity} onChange={(e) => setEditing({ ...editing, form: { ...editing.form, quantity: e.target.value } })} />
                    <TextField label="Unit Price (BDT)" type="number" min={0} value={editing.form.unitPrice} onChange={(e) => setEditing({ ...editing, form: { ...editing.form, unitPrice: e.target.value } })} />
                    <TextField label="Notes" value={editing.form.notes} onChange={(e) => setEditing({ ...editing, form: { ...editing.form, notes: e.target.value } })} />
                  </div>
                  <div className="ep-row">
                    <Button variant="ghost" onClick={() => setEditing(null)}>
                      Cancel
                    </Button>
                    <Button onClick={saveEdit} disabled={busy}>
                      Update Item
                    </Button>
                  </div>
                </section>
              ) : null}

              <section className="ep-section ep-settle">
                <h3>Episode Final Settlement & Discounts</h3>
                <p className="ep-muted">Verify admission-time discount and apply optional discharge concession before generating final invoice.</p>
                <div className="ep-net">
                  <span>Net Payable Amount</span>
                  <strong>{formatCurrencyBDT(figures.netPayable)}</strong>
                </div>
                <div className="ep-grid">
                  <div className="ep-box">
                    <h4>Admission Discount</h4>
                    <strong>{formatCurrencyBDT(admissionDiscount)}</strong>
                    <span className="ep-muted">Reason: {overview.admissionDiscountReason || "—"}</span>
                  </div>
                  <div className="ep-box">
                    <h4>Billing Concession / Discount</h4>
                    <TextField label="Concession (BDT)" type="number" min={0} max={concessionCap} value={concession} onChange={(e) => setConcession(e.target.value)} />
                    <TextField label="Concession reason" placeholder="Concession reason (e.g. Director waiver)" value={concessionReason} onChange={(e) => setConcessionReason(e.target.value)} />
                  </div>
                  <div className="ep-box">
                    <h4>Referral Attribution</h4>
                    <strong>{agentName}</strong>
                  </div>
                </div>
                <Button onClick={generate} loading={busy} disabled={busy || included.length === 0}>
                  Generate Final Invoice
                </Button>
              </section>

              {settlement && settlement.due > OWES ? (
                <section className="ep-section ep-form">
                  <h3>Collect Settlement Payment ({settlement.invoiceNumber})</h3>
                  <p>
                    Due: <strong className="ep-owing">{formatCurrencyBDT(settlement.due)}</strong>
                  </p>
                  <div className="ep-grid">
                    <TextField label="Payment Amount (BDT)" type="number" min={0.01} max={settlement.due} step="0.01" value={payAmount} onChange={(e) => setPayAmount(e.target.value)} />
                    <SelectField label="Method" options={SETTLEMENT_METHODS} value={payMethod} onChange={(e) => setPayMethod(e.target.value)} />
                    <TextField label="Notes / Transaction Reference" placeholder="e.g. bKash TrxID or Cash Memo #" value={payNotes} onChange={(e) => setPayNotes(e.target.value)} />
                  </div>
                  <Button variant="success" onClick={pay} disabled={busy || !(Number(payAmount) > 0)}>
                    {busy ? "Recording Payment..." : "Confirm & Record Payment"}
                  </Button>
                </section>
              ) : null}

              <section className="ep-section ep-form">
                <div className="ep-section-head">
                  <h3>Complete Clinical Discharge & Vacate Bed/Cabin</h3>
                  {trackedDue > OWES ? <Badge tone="danger">Settlement Payment Outstanding</Badge> : null}
                </div>
                <div className="ep-grid">
                  <SelectField label="Discharge Type" options={DISCHARGE_TYPES} value={discharge.dischargeType} onChange={(e) => setDischarge({ ...discharge, dischargeType: e.target.value })} />
                  <TextField label="Final Clinical Diagnosis" required placeholder="e.g. Acute Appendicitis - Post Appendectomy" value={discharge.finalDiagnosis} onChange={(e) => setDischarge({ ...discharge, finalDiagnosis: e.target.value })} />
                </div>
                <TextAreaField label="Hospital Course Summary" placeholder="Brief summary of clinical stay..." value={discharge.hospitalCourse} onChange={(e) => setDischarge({ ...discharge, hospitalCourse: e.target.value })} />
                <TextAreaField label="Discharge Advice" placeholder="Medications, diet, rest instructions..." value={discharge.dischargeAdvice} onChange={(e) => setDischarge({ ...discharge, dischargeAdvice: e.target.value })} />
                <TextAreaField label="Follow-up Instructions" placeholder="Follow-up date, clinic, SOS emergency signs..." value={discharge.followupInstructions} onChange={(e) => setDischarge({ ...discharge, followupInstructions: e.target.value })} />
                <p className="ep-muted">
                  {dischargedAt
                    ? `Discharged at ${formatDhakaDateTime(dischargedAt)}. Bed released.`
                    : "Discharging marks episode CLOSED and immediately releases bed/cabin allocation to VACANT."}
                </p>
                <Button variant="danger" onClick={authorizeDischarge} disabled={busy || trackedDue > OWES || Boolean(dischargedAt)}>
                  {busy ? "Discharging & Releasing..." : "Authorize Discharge & Release Bed"}
                </Button>
              </section>

              <InvoiceHistory invoices={overview.invoiceHistory} />
              <EpisodeStatementPrint statement={episodeStatement(overview, settlement, payMethod)} />
            </>
          )}

          <footer className="ep-footer">
            <span className="ep-muted">All invoices, stays, and GL movements are strictly verified and immutable.</span>
            <Button size="sm" variant="secondary" onClick={() => void load(patientKey)} disabled={!patientKey || busy}>
              Refresh Ledger
            </Button>
          </footer>
        </div>
      </Dialog>

      <ConfirmDialog
        isOpen={deleting !== null}
        title="Remove Service Charge"
        description="Are you sure you want to remove this unbilled service charge from the active episode?"
        confirmLabel="Remove Item"
        cancelLabel="Cancel"
        isDestructive
        onConfirm={confirmDelete}
        onCancel={() => setDeleting(null)}
      />

      <Dialog
        isOpen={waiving !== null}
        title="Permanently Waive Charge (Audited)"
        onClose={() => setWaiving(null)}
        size="md"
        footer={
          <>
            <Button variant="ghost" onClick={() => setWaiving(null)}>
              Cancel
            </Button>
            <Button variant="danger" onClick={confirmWaiver} disabled={busy || (waiving?.reason.trim().length ?? 0) < 3}>
              Confirm Permanent Waiver
            </Button>
          </>
        }
      >
        {waiving ? (
          <>
            <p>
              You are permanently waiving {waiving.line.item_name} ({formatCurrencyBDT(waiving.line.total_price)}). This will be excluded from all future
              episode invoices and permanently recorded in the audit ledger.
            </p>
            <TextAreaField
              label="Mandatory Justification / Clinical Reason *"
              placeholder="e.g., Medical Superintendent waiver granted due to patient distress..."
              hint="Minimum 3 characters required for legal audit compliance."
              value={waiving.reason}
              onChange={(e) => setWaiving({ ...waiving, reason: e.target.value })}
            />
          </>
        ) : null}
      </Dialog>
    </>
  );
}
