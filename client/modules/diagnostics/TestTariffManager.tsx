import { useCallback, useEffect, useMemo, useState } from "react";
import { formatTakaAmount } from "../../core/format";
import { Button, Card, ConfirmDialog, DataTable, Icon, StatusToggle, type Column, type StatusFilter } from "../../core/ui";
import { useToast } from "../../core/ui/Toast";
import { AddTestDialog } from "./AddTestDialog";
import { deleteDiagnosticTest, getAllDiagnosticTests, updateDiagnosticTest } from "./api";
import { EditTestDialog } from "./EditTestDialog";
import { averageFee, deactivatedMessage, filterTests, toggledMessage, withUpdatedTest, type TestChanges } from "./test-tariff-rules";
import type { DiagnosticCategory, DiagnosticTest } from "./types";
import "./diagnostics.css";

// The diagnostic test fee schedule. It loads once and patches its list after each change, so a
// long schedule keeps its scroll and filters; the caller hears of every change.
export function TestTariffManager({ onCatalogChanged }: { onCatalogChanged?: () => void }) {
  const [tests, setTests] = useState<DiagnosticTest[]>([]);
  const [categories, setCategories] = useState<DiagnosticCategory[]>([]);
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState("");
  const [category, setCategory] = useState("ALL");
  const [status, setStatus] = useState<StatusFilter>("ALL");
  const [adding, setAdding] = useState(false);
  const [editing, setEditing] = useState<DiagnosticTest | null>(null);
  const [deleting, setDeleting] = useState<DiagnosticTest | null>(null);
  const [busy, setBusy] = useState(false);
  const { toast, showToast } = useToast();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const result = await getAllDiagnosticTests();
      if (result.success) {
        setTests(result.data.tests);
        setCategories(result.data.categories);
      } else {
        showToast(result.error || "টেস্ট তালিকা লোড করা যায়নি", "error");
      }
    } catch {
      showToast("ক্যাটালগ লোড করতে সমস্যা হয়েছে", "error");
    } finally {
      setLoading(false);
    }
  }, [showToast]);

  useEffect(() => {
    void load();
  }, [load]);

  const patch = (id: string, changes: TestChanges) => {
    setTests((list) => withUpdatedTest(list, id, changes));
    onCatalogChanged?.();
  };

  const toggle = async (t: DiagnosticTest) => {
    try {
      const result = await updateDiagnosticTest({ id: t.id, price: t.price, is_active: !t.is_active });
      if (!result.success) return;
      showToast(toggledMessage(!t.is_active));
      patch(t.id, { price: t.price, is_active: !t.is_active });
    } catch {
      showToast("স্ট্যাটাস পরিবর্তন ব্যর্থ হয়েছে", "error");
    }
  };

  const deactivate = async () => {
    if (!deleting) return;
    const t = deleting;
    setBusy(true);
    try {
      const result = await deleteDiagnosticTest(t.id);
      if (result.success) {
        showToast(deactivatedMessage(t.test_name), "info");
        patch(t.id, { price: t.price, is_active: false });
        setDeleting(null);
      } else {
        showToast(result.error || "ডিলিট করতে সমস্যা হয়েছে", "error");
      }
    } catch {
      showToast("সার্ভারে সমস্যা হয়েছে", "error");
    } finally {
      setBusy(false);
    }
  };

  const shown = useMemo(() => filterTests(tests, { search, category, status }), [tests, search, category, status]);
  const activeCount = tests.filter((t) => t.is_active).length;

  const columns: Column<DiagnosticTest>[] = [
    {
      key: "name",
      header: "টেস্টের নাম ও কোড",
      render: (t) => (
        <div>
          <strong>{t.test_name}</strong>
          <div className="vh-mono dx-code">{t.test_code}</div>
        </div>
      ),
    },
    { key: "category", header: "ক্যাটাগরি", render: (t) => t.category_name || "General" },
    { key: "specimen", header: "নমুনা (Specimen)", render: (t) => t.specimen_type || "None" },
    { key: "hours", header: "ডেলিভারি সময়", render: (t) => `${t.delivery_turnaround_hours} ঘণ্টা` },
    { key: "price", header: "নির্ধারিত ফি (BDT)", align: "right", render: (t) => <strong>৳ {formatTakaAmount(t.price)}</strong> },
    {
      key: "status",
      header: "স্ট্যাটাস",
      render: (t) => (
        <StatusToggle
          active={t.is_active}
          activeLabel="সক্রিয়"
          inactiveLabel="নিষ্ক্রিয়"
          title="ক্লিক করে স্ট্যাটাস পরিবর্তন করুন"
          onToggle={() => void toggle(t)}
        />
      ),
    },
    {
      key: "actions",
      header: "অ্যাকশন",
      align: "center",
      render: (t) => (
        <div className="dx-actions">
          <button type="button" className="vh-icon-btn" title="মূল্য ও তথ্য পরিবর্তন করুন" aria-label={`মূল্য ও তথ্য পরিবর্তন করুন: ${t.test_name}`} onClick={() => setEditing(t)}>
            <Icon name="edit" size={16} />
          </button>
          <button type="button" className="vh-icon-btn" title="মুছে ফেলুন" aria-label={`মুছে ফেলুন: ${t.test_name}`} onClick={() => setDeleting(t)}>
            <Icon name="trash" size={16} />
          </button>
        </div>
      ),
    },
  ];

  return (
    <div className="dx-fee-schedule">
      <div className="dx-summary">
        <Summary label="মোট টেস্ট ও সার্ভিস" value={`${tests.length} টি`} />
        <Summary label="সক্রিয় টেস্ট (Active)" value={String(activeCount)} />
        <Summary label="গড় টেস্ট ফি" value={`৳ ${averageFee(tests)}`} />
        <Summary label="ডিপার্টমেন্ট / ক্যাটাগরি" value={String(categories.length)} />
      </div>
      <Card
        title="ডায়াগনস্টিক টেস্ট ফি শিডিউল"
        subtitle="Diagnostic pathology, imaging and laboratory test prices"
        actions={
          <Button icon="plus" onClick={() => setAdding(true)}>
            নতুন টেস্ট / সার্ভিস যোগ করুন
          </Button>
        }
      >
        <div className="vh-filters">
          <input
            className="vh-input"
            type="search"
            placeholder="টেস্টের নাম, কোড বা ক্যাটাগরি দিয়ে খুঁজুন..."
            aria-label="টেস্টের নাম, কোড বা ক্যাটাগরি দিয়ে খুঁজুন..."
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <select className="vh-input vh-select" aria-label="ক্যাটাগরি ফিল্টার" value={category} onChange={(e) => setCategory(e.target.value)}>
            <option value="ALL">সকল ক্যাটাগরি</option>
            {categories.map((c) => (
              <option key={c.id} value={c.category_name}>
                {c.category_name}
              </option>
            ))}
          </select>
          <select className="vh-input vh-select" aria-label="স্ট্যাটাস ফিল্টার" value={status} onChange={(e) => setStatus(e.target.value as StatusFilter)}>
            <option value="ALL">সকল স্ট্যাটাস</option>
            <option value="ACTIVE">শুধুমাত্র সক্রিয় (Active)</option>
            <option value="INACTIVE">শুধুমাত্র নিষ্ক্রিয় (Inactive)</option>
          </select>
          <Button variant="secondary" icon="refresh" title="রিফ্রেশ করুন" aria-label="রিফ্রেশ করুন" onClick={() => void load()} />
        </div>
        <DataTable
          columns={columns}
          rows={shown}
          rowKey={(t) => t.id}
          loading={loading}
          loadingText="টেস্ট ক্যাটালগ লোড হচ্ছে..."
          emptyText="কোনো টেস্ট পাওয়া যায়নি"
          rowClassName={(t) => (t.is_active ? undefined : "vh-row-dimmed")}
        />
      </Card>

      <AddTestDialog
        isOpen={adding}
        categories={categories}
        onClose={() => setAdding(false)}
        onCreated={(test) => {
          setAdding(false);
          setTests((list) => [test, ...list]);
          onCatalogChanged?.();
        }}
        showToast={showToast}
      />
      <EditTestDialog
        test={editing}
        onClose={() => setEditing(null)}
        onUpdated={(id, changes) => {
          setEditing(null);
          patch(id, changes);
        }}
        showToast={showToast}
      />
      <ConfirmDialog
        isOpen={deleting !== null}
        title="টেস্টটি নিষ্ক্রিয় / মুছে ফেলতে চান?"
        description={
          <>
            <strong>{deleting?.test_name}</strong> নিষ্ক্রিয় করলে নতুন কোনো বিলিং বা ওপিডি অর্ডারে এই টেস্টটি আর আসবে না। তবে পূর্বের সংরক্ষিত রেকর্ড বহাল থাকবে।
          </>
        }
        confirmLabel="হ্যাঁ, নিশ্চিত করুন"
        cancelLabel="না, রাখুন"
        isDestructive
        isLoading={busy}
        onConfirm={() => void deactivate()}
        onCancel={() => setDeleting(null)}
      />
      {toast}
    </div>
  );
}

function Summary({ label, value }: { label: string; value: string }) {
  return (
    <div className="vh-card dx-stat">
      <span className="dx-stat-label">{label}</span>
      <strong className="dx-stat-value">{value}</strong>
    </div>
  );
}
