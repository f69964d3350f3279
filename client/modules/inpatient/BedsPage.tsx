import { useCallback, useEffect, useMemo, useState } from "react";
import { Button, Icon, Tabs, useToast } from "../../core/ui";
import { AddUnitDialog } from "./AddUnitDialog";
import { AdmitDialog } from "./AdmitDialog";
import { getBedInventory } from "./api";
import { CabinBlock, CounterRow, WardGroup, type CardHandlers } from "./BoardSections";
import { cardAction, counters, tabCounts, wardsForTab, type BoardTab } from "./board-rules";
import { EditUnitDialog } from "./EditUnitDialog";
import { HousekeepingDialog } from "./HousekeepingDialog";
import { OccupiedPanel } from "./OccupiedPanel";
import { TransferDialog } from "./TransferDialog";
import type { Inventory, Unit } from "./types";
import "./inpatient.css";

type Open = { dialog: "add" } | { dialog: "edit" | "admit" | "panel" | "housekeeping" | "transfer"; unit: Unit } | null;

const EMPTY: Inventory = { beds: [], cabins: [], wards: [] };

export default function BedsPage() {
  const [inventory, setInventory] = useState<Inventory>(EMPTY);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState("");
  const [tab, setTab] = useState<BoardTab>("all");
  const [open, setOpen] = useState<Open>(null);
  const { toast, showToast } = useToast();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const r = await getBedInventory();
      if (r.success) {
        setInventory(r.data);
        setLoadError("");
      } else {
        setLoadError(r.error || "Unable to load bed inventory from database.");
      }
    } catch (thrown) {
      setLoadError(thrown instanceof Error && thrown.message ? thrown.message : "Network error loading bed inventory");
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const close = useCallback(() => setOpen(null), []);
  const done = useCallback(() => {
    setOpen(null);
    void load();
  }, [load]);
  const dialogProps = { onClose: close, onDone: done, showToast };
  const handlers: CardHandlers = {
    onOpen: (unit) => {
      const action = cardAction(unit);
      setOpen({ dialog: action === "admit" ? "admit" : action, unit });
    },
    onEdit: (unit) => setOpen({ dialog: "edit", unit }),
  };

  const counts = useMemo(() => tabCounts(inventory), [inventory]);
  const totals = useMemo(() => counters(inventory), [inventory]);
  const empty = !loading && !loadError && inventory.beds.length === 0 && inventory.cabins.length === 0;
  const tabs = [
    { id: "all", label: `All Hospital Units (${counts.all})` },
    { id: "ward", label: `Ward Beds (${counts.ward})` },
    { id: "cabin", label: `Private Cabins (${counts.cabin})` },
    { id: "icu", label: `ICU (${counts.icu})` },
    { id: "ccu", label: `CCU (${counts.ccu})` },
  ];

  return (
    <div>
      <div className="bd-header">
        <div>
          <p className="bd-eyebrow">Hospital Capacity &amp; Live Bed Allocation</p>
          <h1 className="vh-page-title">বেড ও কেবিন ম্যানেজমেন্ট (Bed Inventory)</h1>
          <p className="vh-page-subtitle">জেনারেল ওয়ার্ড, কেবিন, আইসিইউ এবং সিসিইউ-এর রিয়েল-টাইম অকুপেন্সি ও রোগী ভর্তি ব্যবস্থাপনা।</p>
        </div>
        <div className="bd-header-actions">
          <button
            type="button"
            className={loading ? "vh-icon-btn bd-refresh bd-spinning" : "vh-icon-btn bd-refresh"}
            title="রিফ্রেশ করুন"
            aria-label="রিফ্রেশ করুন"
            onClick={() => void load()}
            disabled={loading}
          >
            <Icon name="refresh" />
          </button>
          <Button onClick={() => setOpen({ dialog: "add" })}>+ নতুন বেড / কেবিন</Button>
        </div>
      </div>

      {loadError ? (
        <div className="bd-banner" role="alert">
          <strong>Unable to load bed inventory</strong>
          <p>The hospital bed database relationship could not be loaded: {loadError}</p>
          <span className="bd-tag">Reference: BED_DATA_LOAD_FAILED</span>
          <Button variant="secondary" onClick={() => void load()}>
            পুনরায় চেষ্টা করুন (Retry)
          </Button>
        </div>
      ) : null}

      <Tabs tabs={tabs} active={tab} onChange={(id) => setTab(id as BoardTab)} ariaLabel="Bed board" />
      <CounterRow counts={totals} />

      {loading && inventory === EMPTY ? (
        <p className="bd-loading">রিয়েল-টাইম বেড ইনভেন্টরি লোড হচ্ছে...</p>
      ) : empty ? (
        <div className="bd-empty vh-card">
          <strong>No wards or beds configured yet.</strong>
          <p>হাসপাতালে কোনো বেড বা ওয়ার্ড কনফিগার করা হয়নি। নিচের বাটনে ক্লিক করে ওয়ার্ড ও বেড যুক্ত করুন।</p>
          <Button onClick={() => setOpen({ dialog: "add" })}>+ Add Ward / Bed</Button>
        </div>
      ) : (
        <div className="bd-board">
          {wardsForTab(inventory.wards, tab).map((ward) => (
            <WardGroup
              key={ward.id}
              ward={ward}
              beds={inventory.beds.filter((b) => b.ward_id === ward.id)}
              showEmpty={tab === "all"}
              handlers={handlers}
            />
          ))}
          {tab === "all" || tab === "cabin" ? <CabinBlock cabins={inventory.cabins} handlers={handlers} /> : null}
        </div>
      )}

      {open?.dialog === "add" ? <AddUnitDialog wards={inventory.wards} {...dialogProps} /> : null}
      {open?.dialog === "edit" ? <EditUnitDialog unit={open.unit} wards={inventory.wards} {...dialogProps} /> : null}
      {open?.dialog === "admit" ? <AdmitDialog unit={open.unit} {...dialogProps} /> : null}
      {open?.dialog === "housekeeping" ? <HousekeepingDialog unit={open.unit} {...dialogProps} /> : null}
      {open?.dialog === "panel" ? (
        <OccupiedPanel unit={open.unit} onTransfer={() => setOpen({ dialog: "transfer", unit: open.unit })} {...dialogProps} />
      ) : null}
      {open?.dialog === "transfer" ? <TransferDialog unit={open.unit} inventory={inventory} {...dialogProps} /> : null}
      {toast}
    </div>
  );
}
