import { useCallback, useEffect, useState } from "react";
import { formatTakaAmount } from "../../core/format";
import { sessionAllows } from "../../core/session";
import { useCurrentUserSession } from "../../core/use-session";
import { Badge, Button, DataTable, PageHeader, Tabs, TextField, useToast, type Column } from "../../core/ui";
import { CashRegisterCards, type CashCardLabels } from "./CashRegisterCards";
import { CollectDueDialog } from "./CollectDueDialog";
import { DeleteInvoiceDialog } from "./DeleteInvoiceDialog";
import { EditInvoiceDialog } from "./EditInvoiceDialog";
import { EpisodeBillingPanel } from "./EpisodeBillingPanel";
import { HalfLetterInvoiceSlip } from "./HalfLetterInvoiceSlip";
import { InvoiceComposerDialog, type ComposerQuery } from "./InvoiceComposerDialog";
import { getCashierAuthorizationStatus, getInvoices, toggleCashierEditAuthorization } from "./invoice-api";
import { canEditBills, filterInvoices, isSuperAdmin, STATUS_TABS, statusTone } from "./invoice-rules";
import type { Invoice, InvoiceStatus } from "./invoice-types";
import { InvoiceDetailPanel } from "./InvoiceDetailPanel";
import { getCashRegisterSummary, type CashRegisterSummary } from "./payment-api";
import { VoidInvoiceDialog } from "./VoidInvoiceDialog";
import "./invoices.css";
import "./payments.css";

type Open = { kind: "edit" | "void" | "delete" | "collect"; invoice: Invoice } | null;

const CARD_LABELS: CashCardLabels = {
  invoiced: "Today's Invoiced",
  activeCount: (count) => `${count} Active Bills`,
  cash: ["Cash Collected", "Physical cash register"],
  digital: ["MFS (bKash/Nagad)", "Digital gateway receipts"],
  total: ["Total Collected", "Settled today"],
};

// The patient directory links here with the patient named in the address.
function patientInAddress(): string {
  const params = new URLSearchParams(window.location.search);
  return (params.get("code") || params.get("patient_code") || params.get("patientId") || "").trim();
}

export default function BillingPage() {
  const session = useCurrentUserSession();
  const roles = session?.roles ?? [];
  const [status, setStatus] = useState<"ALL" | InvoiceStatus>("ALL");
  const [invoices, setInvoices] = useState<Invoice[]>([]);
  const [summary, setSummary] = useState<CashRegisterSummary | null>(null);
  const [cashierCanEdit, setCashierCanEdit] = useState(false);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState("");
  const [search, setSearch] = useState("");
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [open, setOpen] = useState<Open>(null);
  const [composerOpen, setComposerOpen] = useState(false);
  const [composerQuery, setComposerQuery] = useState<ComposerQuery | null>(null);
  const [slip, setSlip] = useState<{ invoice: Invoice; print: boolean } | null>(null);
  const { toast, showToast } = useToast();
  const editor = canEditBills(roles, cashierCanEdit);
  const superAdmin = isSuperAdmin(roles);

  // A refresh also selects the first invoice when none is selected; the first load selects none.
  const load = useCallback(
    async (selectFirst: boolean) => {
      setLoading(true);
      try {
        const [list, cashier, register] = await Promise.all([
          getInvoices(status === "ALL" ? undefined : status),
          getCashierAuthorizationStatus(),
          getCashRegisterSummary(),
        ]);
        if (cashier.success) setCashierCanEdit(cashier.data.cashierCanEditBills);
        setSummary(register.success ? register.data.summary : null);
        if (list.success) {
          setInvoices(list.data.invoices);
          setLoadError("");
          if (selectFirst) setSelectedId((current) => current ?? list.data.invoices[0]?.id ?? null);
        } else setLoadError(list.error || "Failed to load invoices");
      } catch {
        setLoadError("Network error loading billing ledger");
      } finally {
        setLoading(false);
      }
    },
    [status],
  );

  useEffect(() => {
    void load(false);
  }, [load]);

  useEffect(() => {
    const text = patientInAddress();
    if (!text) return;
    setComposerOpen(true);
    setComposerQuery({ text, token: Date.now() });
  }, []);

  const issued = (invoice: Invoice, number: string) => {
    setComposerOpen(false);
    void load(false);
    setSelectedId(invoice.id);
    setSlip({ invoice, print: true });
    showToast(`Invoice ${number} created successfully!`, "success");
  };

  const finished = (message: string) => {
    setOpen(null);
    showToast(message, "success");
    void load(false);
  };

  const toggleCashier = async () => {
    try {
      const result = await toggleCashierEditAuthorization(!cashierCanEdit);
      if (result.success) {
        setCashierCanEdit(result.data.cashierCanEditBills);
        showToast(
          result.data.cashierCanEditBills
            ? "ক্যাশিয়ারদের বিল এডিট করার অনুমতি দেওয়া হয়েছে।"
            : "ক্যাশিয়ারদের বিল এডিট করার অনুমতি স্থগিত করা হয়েছে।",
          "success",
        );
      } else showToast(result.error || "Failed to update authorization", "error");
    } catch {
      showToast("Error updating cashier permission", "error");
    }
  };

  const shown = filterInvoices(invoices, search);
  const selected = invoices.find((i) => i.id === selectedId) ?? null;

  const columns: Column<Invoice>[] = [
    { key: "number", header: "Invoice #", render: (i) => <span className={i.is_voided ? "inv-void" : undefined}>{i.invoice_number}</span> },
    {
      key: "patient",
      header: "Patient",
      render: (i) => (
        <>
          <div>{i.patient?.full_name || "Patient"}</div>
          <div className="inv-muted">{i.patient?.patient_code}</div>
        </>
      ),
    },
    { key: "total", header: "Total", align: "right", render: (i) => formatTakaAmount(i.grand_total) },
    { key: "paid", header: "Paid", align: "right", render: (i) => formatTakaAmount(i.paid_amount) },
    { key: "due", header: "Due", align: "right", render: (i) => formatTakaAmount(i.due_amount) },
    {
      key: "status",
      header: "Status",
      render: (i) => (
        <span className={i.status === "VOID" ? "inv-void" : undefined}>
          <Badge tone={statusTone(i.status)}>{i.status}</Badge>
        </span>
      ),
    },
    {
      key: "actions",
      header: "Actions",
      render: (i) => (
        <span className="inv-row-actions" onClick={(e) => e.stopPropagation()}>
          {editor && !i.is_voided ? (
            <Button variant="ghost" size="sm" title="Edit Bill Details" aria-label="Edit Bill Details" onClick={() => setOpen({ kind: "edit", invoice: i })}>
              ✎
            </Button>
          ) : null}
          <Button
            variant="ghost"
            size="sm"
            title="Print Half-Letter Slip"
            aria-label="Print Half-Letter Slip"
            onClick={() => setSlip({ invoice: i, print: false })}
          >
            ⎙
          </Button>
          {superAdmin ? (
            <Button variant="ghost" size="sm" icon="trash" title="Delete Bill (Super Admin Only)" aria-label="Delete Bill (Super Admin Only)"
              onClick={() => setOpen({ kind: "delete", invoice: i })} />
          ) : null}
        </span>
      ),
    },
  ];

  return (
    <div className="inv-page">
      <div className="vh-no-print">
        <p className="inv-overline">Revenue Cycle & Cash Counter</p>
        <PageHeader
          title="Billing & Invoicing Engine"
          subtitle="Non-destructive ledger, multi-service invoices, partial payment tracking, and digital cashier receipts."
          actions={
            <>
              <EpisodeBillingPanel onChanged={() => void load(false)} />
              {superAdmin ? (
                <Button variant="secondary" onClick={() => void toggleCashier()} title="সুপার অ্যাডমিন অনুমতি: ক্যাশিয়ারদের বিল এডিট করার অনুমতি অন/অফ করুন">
                  {cashierCanEdit ? "✓ Cashier Edit: Allowed" : "🔒 Cashier Edit: Restricted"}
                </Button>
              ) : null}
              {session && sessionAllows(session, "payments.reconcile") ? (
                <a className="vh-btn vh-btn-secondary vh-btn-md" href="/app/billing/reconciliation">
                  Cash Reconciliation
                </a>
              ) : null}
              <Button variant="secondary" icon="refresh" title="Refresh billing data" aria-label="Refresh billing data" onClick={() => void load(true)} />
              <Button variant="primary" icon="plus" onClick={() => setComposerOpen(true)}>
                Generate New Invoice
              </Button>
            </>
          }
        />
        {summary ? <CashRegisterCards summary={summary} labels={CARD_LABELS} /> : null}
      </div>
      <div className="inv-layout">
        <section className="inv-ledger vh-no-print">
          <Tabs tabs={STATUS_TABS.map((s) => ({ id: s, label: s }))} active={status} onChange={(id) => setStatus(id as typeof status)} ariaLabel="Invoice status" />
          <TextField label="Search" placeholder="Search invoice number, patient..." value={search} onChange={(e) => setSearch(e.target.value)} />
          {loadError ? <p className="inv-error" role="alert">{loadError}</p> : null}
          <DataTable
            columns={columns}
            rows={shown}
            rowKey={(i) => i.id}
            loading={loading}
            loadingText="Loading invoices..."
            emptyText="No invoices found."
            onRowClick={(i) => setSelectedId(i.id)}
          />
        </section>
        <InvoiceDetailPanel
          invoice={selected}
          canEdit={editor}
          canDelete={superAdmin}
          onEdit={() => selected && setOpen({ kind: "edit", invoice: selected })}
          onCollect={() => selected && setOpen({ kind: "collect", invoice: selected })}
          onSlip={() => selected && setSlip({ invoice: selected, print: false })}
          onVoid={() => selected && setOpen({ kind: "void", invoice: selected })}
          onDelete={() => selected && setOpen({ kind: "delete", invoice: selected })}
        />
      </div>
      {open?.kind === "edit" ? (
        <EditInvoiceDialog
          invoice={open.invoice}
          onClose={() => setOpen(null)}
          onSaved={() => finished("ইনভয়েস বিল সফলভাবে পরিমার্জন ও আপডেট করা হয়েছে (Bill Updated Successfully)")}
        />
      ) : null}
      {open?.kind === "collect" ? (
        <CollectDueDialog
          invoice={open.invoice}
          onClose={() => setOpen(null)}
          onCollected={() => finished("Payment collected and recorded in cash register.")}
        />
      ) : null}
      {open?.kind === "void" ? <VoidInvoiceDialog invoice={open.invoice} onClose={() => setOpen(null)} onVoided={finished} /> : null}
      {open?.kind === "delete" ? (
        <DeleteInvoiceDialog
          invoice={open.invoice}
          onClose={() => setOpen(null)}
          onDeleted={(message) => {
            setSelectedId(null);
            finished(message);
          }}
          onFailed={(message) => showToast(message, "error")}
        />
      ) : null}
      <InvoiceComposerDialog
        isOpen={composerOpen}
        query={composerQuery}
        onClose={() => setComposerOpen(false)}
        onIssued={issued}
        notify={showToast}
      />
      {slip ? <HalfLetterInvoiceSlip key={slip.invoice.id} invoice={slip.invoice} printOnOpen={slip.print} onClose={() => setSlip(null)} /> : null}
      {toast}
    </div>
  );
}
