import { useCallback, useEffect, useMemo, useState } from "react";
import { queryParam } from "../../core/navigation";
import { sessionAllows } from "../../core/session";
import { Badge, Button, PageHeader, Tabs, useToast } from "../../core/ui";
import { useCurrentUserSession } from "../../core/use-session";
import { getDoctors } from "../outpatient/api";
import type { Doctor } from "../outpatient/types";
import { getPatientById, searchPatients } from "../patients/api";
import type { PatientRow } from "../patients/types";
import { collectSample, deliverDiagnosticOrder, getDiagnosticOrders, getDiagnosticTestsCatalog, verifyDiagnosticReport } from "./api";
import { filterOrders, withOrderChange } from "./lab-rules";
import { LabWorkflowGuide } from "./LabWorkflowGuide";
import { NewOrderDialog } from "./NewOrderDialog";
import { OrderDetail, type OrderStep } from "./OrderDetail";
import { OrderWorklist } from "./OrderWorklist";
import { ResultEntryDialog } from "./ResultEntryDialog";
import { SampleLabelSheet } from "./SampleLabelSheet";
import { TestTariffManager } from "./TestTariffManager";
import type { DiagnosticOrder, OrderableTest } from "./types";
import "./diagnostics.css";

const TABS = [
  { id: "orders", label: "ল্যাব অর্ডার ও পেশেন্ট রিপোর্ট (Orders & Reports)" },
  { id: "tariffs", label: "টেস্ট ফি শিডিউল ও সার্ভিস রেট (Tariff Management)" },
];

// The worklist shows what was loaded; a search that finds nothing there asks the service,
// so older orders stay reachable by number, barcode or patient.
function useOrderSearch(loaded: DiagnosticOrder[], text: string) {
  const local = useMemo(() => filterOrders(loaded, text), [loaded, text]);
  const [found, setFound] = useState<{ text: string; orders: DiagnosticOrder[] } | null>(null);
  const needsServer = text.trim().length >= 2 && local.length === 0;
  useEffect(() => {
    if (!needsServer) return;
    let live = true;
    const timer = window.setTimeout(async () => {
      const r = await getDiagnosticOrders({ query: text.trim(), limit: 100 });
      if (live) setFound({ text, orders: r.success ? r.data.orders : [] });
    }, 300);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [needsServer, text]);
  // After a save or a verification the orders found stay in view with their fresh state.
  const refresh = useCallback(async () => {
    if (!needsServer) return;
    const r = await getDiagnosticOrders({ query: text.trim(), limit: 100 });
    if (r.success) setFound({ text, orders: r.data.orders });
  }, [needsServer, text]);
  if (!needsServer) return { shown: local, searching: false, setFound, refresh };
  return { shown: found?.text === text ? found.orders : [], searching: found?.text !== text, setFound, refresh };
}

export default function LabPage() {
  const session = useCurrentUserSession();
  const canOrder = session ? sessionAllows(session, "lab.manage") : false;
  const canHandleSamples = session ? sessionAllows(session, "lab.sample_collect") : false;
  const canEnterResults = session ? sessionAllows(session, "lab.enter_result") : false;

  const [tab, setTab] = useState("orders");
  const [orders, setOrders] = useState<DiagnosticOrder[]>([]);
  const [tests, setTests] = useState<OrderableTest[]>([]);
  const [doctors, setDoctors] = useState<Doctor[]>([]);
  const [patients, setPatients] = useState<PatientRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [query, setQuery] = useState("");
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [patientId, setPatientId] = useState("");
  const [doctorId, setDoctorId] = useState("");
  const [busy, setBusy] = useState<OrderStep | null>(null);
  const [labelsOf, setLabelsOf] = useState<DiagnosticOrder | null>(null);
  const [entryOf, setEntryOf] = useState<DiagnosticOrder | null>(null);
  const { toast, showToast } = useToast();
  const search = useOrderSearch(orders, query);

  const reloadOrders = useCallback(
    async (select?: string) => {
      const r = await getDiagnosticOrders();
      if (!r.success) {
        showToast(r.error || "Failed to load diagnostic orders", "error");
        return;
      }
      setOrders(r.data.orders);
      setSelectedId((current) => select ?? current ?? r.data.orders[0]?.id ?? null);
    },
    [showToast],
  );

  const reloadTests = useCallback(async () => {
    const r = await getDiagnosticTestsCatalog();
    if (r.success) setTests(r.data.tests);
  }, []);

  useEffect(() => {
    void (async () => {
      const wanted = queryParam("patientId")?.trim() || null;
      const [loadedOrders, catalog, roster, newest] = await Promise.all([
        getDiagnosticOrders(),
        getDiagnosticTestsCatalog(),
        getDoctors(),
        searchPatients({ page: 1, pageSize: 50, countTotal: false }),
      ]);
      if (loadedOrders.success) {
        setOrders(loadedOrders.data.orders);
        setSelectedId(loadedOrders.data.orders[0]?.id ?? null);
      } else {
        showToast(loadedOrders.error || "Failed to load diagnostic orders", "error");
      }
      if (catalog.success) setTests(catalog.data.tests);
      const loadedDoctors = roster.success ? roster.data.doctors : [];
      setDoctors(loadedDoctors);
      setDoctorId(loadedDoctors[0]?.id ?? "");
      let list = newest.success ? newest.data.patients : [];
      let preset = wanted ? list.find((p) => p.id === wanted) : list[0];
      if (wanted && !preset) {
        // Any patient of the hospital can be preset, not only the newest fifty.
        const byId = await getPatientById(wanted);
        if (byId.success) {
          preset = byId.data.patient;
          list = [preset, ...list];
        } else {
          showToast(byId.error || "Patient record not found.", "error");
        }
      }
      setPatients(list);
      setPatientId(preset?.id ?? "");
      if (wanted && preset) setDialogOpen(true);
      setLoading(false);
    })();
  }, [showToast]);

  // Label printing: the sheet is drawn, printed on its own, and gone after the print dialog.
  useEffect(() => {
    if (!labelsOf) return;
    document.body.classList.add("lb-printing-labels");
    const done = () => setLabelsOf(null);
    window.addEventListener("afterprint", done);
    window.print();
    return () => {
      window.removeEventListener("afterprint", done);
      document.body.classList.remove("lb-printing-labels");
    };
  }, [labelsOf]);

  const shown = search.shown;
  const selected = shown.find((o) => o.id === selectedId) ?? orders.find((o) => o.id === selectedId) ?? null;

  const applyChange = (id: string, change: Partial<Pick<DiagnosticOrder, "status" | "barcode">>) => {
    setOrders((list) => withOrderChange(list, id, change));
    search.setFound((f) => (f ? { ...f, orders: withOrderChange(f.orders, id, change) } : f));
  };

  const collect = async (order: DiagnosticOrder) => {
    setBusy("collect");
    try {
      const r = await collectSample(order.id);
      if (r.success) {
        applyChange(order.id, { status: r.data.status, barcode: r.data.barcode });
        showToast(`নমুনা সফলভাবে গৃহীত হয়েছে। বারকোড: ${r.data.barcode}`);
      } else {
        showToast(r.error || "স্যাম্পল গ্রহণ ব্যর্থ হয়েছে", "error");
      }
    } catch {
      showToast("স্যাম্পল গ্রহণ ব্যর্থ হয়েছে", "error");
    } finally {
      setBusy(null);
    }
  };

  const verify = async (order: DiagnosticOrder) => {
    setBusy("verify");
    try {
      const r = await verifyDiagnosticReport(order.id, "Reviewed and electronically validated by Consultant Clinical Pathologist");
      if (r.success) {
        applyChange(order.id, { status: "VERIFIED" });
        showToast("Diagnostic report verified and locked successfully.");
        // The signature block needs the verifier and time the service stored.
        void reloadOrders(order.id);
        void search.refresh();
      } else {
        showToast(r.error || "Failed to verify diagnostic report", "error");
      }
    } catch {
      showToast("Failed to verify diagnostic report", "error");
    } finally {
      setBusy(null);
    }
  };

  const deliver = async (order: DiagnosticOrder) => {
    setBusy("deliver");
    try {
      const r = await deliverDiagnosticOrder(order.id);
      if (r.success) {
        applyChange(order.id, { status: "DELIVERED" });
        showToast("রিপোর্ট রোগীর নিকট সফলভাবে ডেলিভারি সম্পন্ন হয়েছে।");
      } else {
        showToast(r.error || "ডেলিভারি আপডেট ব্যর্থ হয়েছে", "error");
      }
    } catch {
      showToast("ডেলিভারি আপডেট ব্যর্থ হয়েছে", "error");
    } finally {
      setBusy(null);
    }
  };

  return (
    <div className="lb-page">
      <div className="vh-no-print">
        <p className="lb-eyebrow">Diagnostic & Laboratory Medicine</p>
        <PageHeader
          title="Pathology Orders & Verified Reports"
          subtitle="Phlebotomy barcoding, age/gender biological ranges, dual-gate clinical verification, and official letterhead printing."
          actions={
            <>
              <Badge tone="success">Lab Engine Online</Badge>
              {canOrder ? (
                <Button icon="plus" onClick={() => setDialogOpen(true)}>
                  + নতুন টেস্ট অর্ডার (New Order)
                </Button>
              ) : null}
            </>
          }
        />
        <Tabs tabs={TABS} active={tab} onChange={setTab} ariaLabel="Laboratory" />
      </div>

      {tab === "tariffs" ? (
        <div role="tabpanel" aria-labelledby="tab-tariffs">
          <TestTariffManager onCatalogChanged={() => void reloadTests()} />
        </div>
      ) : (
        <div role="tabpanel" aria-labelledby="tab-orders">
          <LabWorkflowGuide />
          <div className="lb-layout">
            <OrderWorklist
              orders={shown}
              loading={loading}
              searching={search.searching}
              query={query}
              selectedId={selected?.id ?? null}
              onQuery={setQuery}
              onSelect={(o) => setSelectedId(o.id)}
            />
            <div className="lb-detail-area vh-card">
              {selected ? (
                <OrderDetail
                  order={selected}
                  busy={busy}
                  canHandleSamples={canHandleSamples}
                  canEnterResults={canEnterResults}
                  canVerify={canOrder}
                  onCollect={() => void collect(selected)}
                  onEnterResults={() => setEntryOf(selected)}
                  onDeliver={() => void deliver(selected)}
                  onVerify={() => void verify(selected)}
                  onPrintLabels={() => setLabelsOf(selected)}
                />
              ) : (
                <p className="vh-muted">Select an investigation order to view results and letterhead report.</p>
              )}
            </div>
          </div>
        </div>
      )}

      <NewOrderDialog
        isOpen={dialogOpen}
        patients={patients}
        doctors={doctors}
        tests={tests}
        patientId={patientId}
        doctorId={doctorId}
        onPatientChange={setPatientId}
        onDoctorChange={setDoctorId}
        onClose={() => setDialogOpen(false)}
        onPlaced={({ orderId, orderNumber }) => {
          showToast(`Diagnostic order #${orderNumber} placed successfully.`);
          setDialogOpen(false);
          setQuery("");
          void reloadOrders(orderId);
        }}
        showToast={showToast}
      />
      {entryOf ? (
        <ResultEntryDialog
          key={entryOf.id}
          order={entryOf}
          onClose={() => setEntryOf(null)}
          onSaved={() => {
            setEntryOf(null);
            void reloadOrders(entryOf.id);
            void search.refresh();
          }}
          showToast={showToast}
        />
      ) : null}
      {labelsOf ? <SampleLabelSheet order={labelsOf} /> : null}
      {toast}
    </div>
  );
}
