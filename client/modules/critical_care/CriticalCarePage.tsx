import { useCallback, useEffect, useMemo, useState } from "react";
import { Alert, Badge, Button, ConfirmDialog, DataTable, Tabs, TextField, useToast, type Column } from "../../core/ui";
import { AdmissionDialog } from "./AdmissionDialog";
import { closeAdmission, getAdmissions, getUnits } from "./api";
import { counters, matchesSearch, vitalsLine } from "./care-rules";
import { ObservationDialog } from "./ObservationDialog";
import { PatientPanel } from "./PatientPanel";
import { UNIT_TYPES, type CareAdmission, type CareUnit, type UnitType } from "./types";
import { UnitsDialog } from "./UnitsDialog";
import "./critical-care.css";

type Open =
  | { dialog: "admit" | "units" }
  | { dialog: "panel" | "vitals"; admission: CareAdmission }
  | { dialog: "closing"; admission: CareAdmission; status: "transferred" | "discharged" }
  | null;

const CLOSING_LABEL = { transferred: "জেনারেল ওয়ার্ডে স্থানান্তর (Step-down)", discharged: "ছাড়পত্র (Discharge)" } as const;

export default function CriticalCarePage() {
  const [type, setType] = useState<UnitType>("ICU");
  const [rows, setRows] = useState<CareAdmission[]>([]);
  const [units, setUnits] = useState<CareUnit[]>([]);
  const [unitsLoading, setUnitsLoading] = useState(true);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState("");
  const [search, setSearch] = useState("");
  const [open, setOpen] = useState<Open>(null);
  const [busy, setBusy] = useState(false);
  const { toast, showToast } = useToast();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const r = await getAdmissions(type);
      if (r.success) {
        setRows(r.data);
        setLoadError("");
      } else setLoadError(r.error || "Failed to load critical care admissions.");
    } catch {
      setLoadError("Network error loading critical care data.");
    } finally {
      setLoading(false);
    }
  }, [type]);
  const loadUnits = useCallback(async () => {
    setUnitsLoading(true);
    const r = await getUnits();
    if (r.success) setUnits(r.data);
    setUnitsLoading(false);
  }, []);
  useEffect(() => {
    void load();
  }, [load]);
  useEffect(() => {
    void loadUnits();
  }, [loadUnits]);

  // The panel follows the row it shows when the list reloads.
  useEffect(() => {
    setOpen((o) => (o && "admission" in o ? { ...o, admission: rows.find((r) => r.id === o.admission.id) ?? o.admission } : o));
  }, [rows]);

  const totals = useMemo(() => counters(rows), [rows]);
  const shown = useMemo(() => rows.filter((r) => matchesSearch(r, search)), [rows, search]);
  const done = (message: string) => {
    showToast(message);
    void load();
  };

  const confirmClosing = async (admission: CareAdmission, status: "transferred" | "discharged") => {
    setBusy(true);
    try {
      const r = await closeAdmission(admission.id, status, status === "transferred" ? "General Medical Ward" : "Home");
      if (!r.success) return showToast(r.error || "স্ট্যাটাস পরিবর্তন করতে ব্যর্থ হয়েছে।", "error");
      setOpen(null);
      done(`রোগীর ${CLOSING_LABEL[status]} সফলভাবে সম্পন্ন হয়েছে। বেড ক্লিনিং প্রক্রিয়ায় পাঠানো হয়েছে।`);
    } catch {
      showToast("স্ট্যাটাস পরিবর্তন করতে ব্যর্থ হয়েছে।", "error");
    } finally {
      setBusy(false);
    }
  };

  const columns: Column<CareAdmission>[] = [
    { key: "bed", header: "Bed", render: (r) => <strong>{r.bed_number}</strong> },
    { key: "code", header: "Patient Code", render: (r) => r.patient.patient_code ?? "N/A" },
    { key: "name", header: "Patient Name", render: (r) => r.patient.full_name ?? "Anonymous Patient" },
    { key: "diagnosis", header: "Diagnosis", render: (r) => r.initial_diagnosis },
    {
      key: "vent",
      header: "Ventilator",
      render: (r) => (r.ventilator_required ? <Badge tone="danger">Active Vent</Badge> : <Badge tone="success">Room Air</Badge>),
    },
    { key: "vitals", header: "Latest Vitals", render: vitalsLine },
    { key: "status", header: "Status", render: (r) => <Badge tone={r.open_alerts ? "danger" : "info"}>{r.status}</Badge> },
    {
      key: "actions",
      header: "Actions",
      render: (r) =>
        r.status === "admitted" ? (
          <div className="cc-row" onClick={(e) => e.stopPropagation()}>
            <Button size="sm" variant="secondary" onClick={() => setOpen({ dialog: "vitals", admission: r })}>
              ভাইটালস
            </Button>
            <Button size="sm" variant="ghost" onClick={() => setOpen({ dialog: "closing", admission: r, status: "transferred" })}>
              ট্রান্সফার
            </Button>
            <Button size="sm" variant="danger" onClick={() => setOpen({ dialog: "closing", admission: r, status: "discharged" })}>
              ছাড়পত্র
            </Button>
          </div>
        ) : (
          "সম্পন্ন"
        ),
    },
  ];

  return (
    <div>
      <div className="cc-header">
        <div>
          <h1 className="vh-page-title">Critical Care Command Center</h1>
          <p className="vh-page-subtitle">Unified High-Dependency &amp; Critical Care Unit Management (ICU / ICCU / CCU / SICU / MICU / PICU)</p>
        </div>
        <div className="cc-row">
          <Button variant="secondary" onClick={() => setOpen({ dialog: "units" })}>
            ইউনিট ও ট্যারিফ কন্ট্রোল (Units &amp; Tariffs)
          </Button>
          <Button onClick={() => setOpen({ dialog: "admit" })}>+ Critical Care Admission</Button>
        </div>
      </div>
      <Tabs ariaLabel="Unit type" tabs={UNIT_TYPES.map((t) => ({ id: t, label: `${t} Unit` }))} active={type} onChange={(id) => setType(id as UnitType)} />
      <div className="cc-counters">
        <div className="cc-counter">
          <span>Active Occupancy</span>
          <strong>{`${totals.active} Active Patients`}</strong>
        </div>
        <div className="cc-counter">
          <span>Ventilator Support</span>
          <strong>{`${totals.ventilated} Active`}</strong>
        </div>
        <div className={totals.alerts ? "cc-counter cc-danger" : "cc-counter"}>
          <span>Triage Alerts</span>
          <strong>{`${totals.alerts} Critical Alerts`}</strong>
        </div>
      </div>
      {loadError ? <Alert>{loadError}</Alert> : null}
      <div className="cc-row cc-table-head">
        <h2>{`${type} Active Patients & Observation Records`}</h2>
        <TextField label="" aria-label="Search" placeholder="Search patient by ID, Name or Bed..." value={search} onChange={(e) => setSearch(e.target.value)} />
      </div>
      {!loading && !loadError && rows.length === 0 ? (
        <div className="cc-empty">
          <h3>{`No active ${type} admissions`}</h3>
          <p className="cc-muted">{`Currently there are no admitted patients in the ${type} complex. All configured beds are vacant and ready for admission.`}</p>
          <Button onClick={() => setOpen({ dialog: "admit" })}>+ Critical Care Admission</Button>
        </div>
      ) : (
        <DataTable
          columns={columns}
          rows={shown}
          rowKey={(r) => r.id}
          loading={loading}
          loadingText="Loading critical care unit records..."
          onRowClick={(r) => setOpen({ dialog: "panel", admission: r })}
        />
      )}

      {open?.dialog === "admit" ? (
        <AdmissionDialog
          type={type}
          units={units}
          onClose={() => setOpen(null)}
          onDone={(m) => {
            setOpen(null);
            done(m);
          }}
        />
      ) : null}
      {open?.dialog === "units" ? (
        <UnitsDialog units={units} loading={unitsLoading} onClose={() => setOpen(null)} onChanged={(m) => {
          showToast(m);
          void loadUnits();
        }} />
      ) : null}
      {open?.dialog === "panel" ? (
        <PatientPanel
          admission={open.admission}
          onClose={() => setOpen(null)}
          onVitals={() => setOpen({ dialog: "vitals", admission: open.admission })}
          onClosing={(status) => setOpen({ dialog: "closing", admission: open.admission, status })}
          onAlertChanged={() => void load()}
        />
      ) : null}
      {open?.dialog === "vitals" ? (
        <ObservationDialog
          admission={open.admission}
          onClose={() => setOpen(null)}
          onDone={(m, alert) => {
            setOpen({ dialog: "panel", admission: open.admission });
            showToast(m, alert ? "warning" : "success");
            void load();
          }}
        />
      ) : null}
      <ConfirmDialog
        isOpen={open?.dialog === "closing"}
        title={open?.dialog === "closing" ? `রোগীর ${CLOSING_LABEL[open.status]}` : ""}
        description={
          open?.dialog === "closing"
            ? `আপনি কি নিশ্চিত যে রোগী ${open.admission.patient.full_name ?? ""} কে ${CLOSING_LABEL[open.status]} করতে চান? (বেড স্ট্যাটাস স্বয়ংক্রিয়ভাবে ক্লিনিক্যাল ক্লিনিং-এ স্থানান্তরিত হবে)`
            : ""
        }
        confirmLabel={open?.dialog === "closing" && open.status === "discharged" ? "ছাড়পত্র প্রদান করুন" : "স্থানান্তর করুন"}
        isDestructive={open?.dialog === "closing" && open.status === "discharged"}
        isLoading={busy}
        onCancel={() => setOpen(null)}
        onConfirm={() => {
          if (open?.dialog === "closing") void confirmClosing(open.admission, open.status);
        }}
      />
      {toast}
    </div>
  );
}
