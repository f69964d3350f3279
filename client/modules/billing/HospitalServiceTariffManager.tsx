import { useCallback, useEffect, useMemo, useState } from "react";
import { formatTakaAmount } from "../../core/format";
import { Badge, Button, Card, DataTable, StatusToggle, type Column, type StatusFilter } from "../../core/ui";
import { useToast } from "../../core/ui/Toast";
import { getHospitalServiceTariffs, saveHospitalServiceTariff } from "./api";
import { TariffDialog } from "./TariffDialog";
import { filterTariffs, HOSPITAL_TARIFF_CATEGORIES, tariffCategory } from "./tariff-rules";
import type { HospitalServiceTariff } from "./types";
import "./billing.css";

// The hospital's non-diagnostic price list. Filters work on the loaded list; every change reloads it.
export function HospitalServiceTariffManager({ onTariffChanged }: { onTariffChanged?: () => void }) {
  const [tariffs, setTariffs] = useState<HospitalServiceTariff[]>([]);
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState("");
  const [category, setCategory] = useState("ALL");
  const [status, setStatus] = useState<StatusFilter>("ALL");
  const [dialog, setDialog] = useState<{ tariff: HospitalServiceTariff | null } | null>(null);
  const { toast, showToast } = useToast();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const result = await getHospitalServiceTariffs();
      if (result.success) setTariffs(result.data.tariffs);
      else showToast(result.error || "Failed to load hospital tariffs", "error");
    } catch {
      showToast("Error loading service tariff catalog", "error");
    } finally {
      setLoading(false);
    }
  }, [showToast]);

  useEffect(() => {
    void load();
  }, [load]);

  const changed = useCallback(() => {
    void load();
    onTariffChanged?.();
  }, [load, onTariffChanged]);

  const toggle = async (t: HospitalServiceTariff) => {
    try {
      const result = await saveHospitalServiceTariff({
        id: t.id,
        serviceCode: t.service_code,
        serviceName: t.service_name,
        category: t.category,
        price: t.price,
        unit: t.unit ?? "",
        description: t.description ?? "",
        isActive: !t.is_active,
      });
      if (result.success) {
        showToast(`Tariff marked as ${t.is_active ? "inactive" : "active"}.`);
        changed();
      } else {
        showToast(result.error || "Failed to toggle status", "error");
      }
    } catch {
      showToast("Error toggling tariff status", "error");
    }
  };

  const shown = useMemo(() => filterTariffs(tariffs, { search, category, status }), [tariffs, search, category, status]);

  const columns: Column<HospitalServiceTariff>[] = [
    { key: "code", header: "Service Code", render: (t) => <span className="vh-mono">{t.service_code}</span> },
    {
      key: "name",
      header: "Service Name & Description",
      render: (t) => (
        <div>
          <strong>{t.service_name}</strong>
          {t.description ? <div className="vh-muted bl-note">{t.description}</div> : null}
        </div>
      ),
    },
    {
      key: "category",
      header: "Category",
      render: (t) => {
        const c = tariffCategory(t.category);
        return <Badge tone={c.tone}>{c.label}</Badge>;
      },
    },
    { key: "price", header: "Price (BDT)", align: "right", render: (t) => <strong>৳{formatTakaAmount(t.price)}</strong> },
    { key: "unit", header: "Billing Unit", render: (t) => t.unit || "Per Service" },
    {
      key: "status",
      header: "Status",
      render: (t) => <StatusToggle active={t.is_active} activeLabel="Active" inactiveLabel="Inactive" onToggle={() => void toggle(t)} />,
    },
    {
      key: "actions",
      header: "Actions",
      align: "center",
      render: (t) => (
        <Button variant="ghost" size="sm" aria-label={`Edit ${t.service_name}`} onClick={() => setDialog({ tariff: t })}>
          Edit
        </Button>
      ),
    },
  ];

  return (
    <Card
      title="Hospital Services & Tariff Catalog"
      subtitle="Manage customizable rates for OPD Consultation, IPD Bed & Cabin, Admission, Critical Care, OT & Clinical Procedures."
      actions={
        <>
          <Button variant="secondary" icon="refresh" title="Refresh Catalog" aria-label="Refresh Catalog" onClick={() => void load()} />
          <Button icon="plus" onClick={() => setDialog({ tariff: null })}>
            Add Service Tariff
          </Button>
        </>
      }
    >
      <div className="vh-filters">
        <input
          className="vh-input"
          type="search"
          placeholder="Search service name, code..."
          aria-label="Search service name, code..."
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <select className="vh-input vh-select" aria-label="Category filter" value={category} onChange={(e) => setCategory(e.target.value)}>
          <option value="ALL">All Categories ({tariffs.length})</option>
          {HOSPITAL_TARIFF_CATEGORIES.map((c) => (
            <option key={c.code} value={c.code}>
              {c.label}
            </option>
          ))}
        </select>
        <select className="vh-input vh-select" aria-label="Status filter" value={status} onChange={(e) => setStatus(e.target.value as StatusFilter)}>
          <option value="ALL">All Status</option>
          <option value="ACTIVE">Active Only</option>
          <option value="INACTIVE">Inactive Only</option>
        </select>
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(t) => t.id}
        loading={loading}
        loadingText="Loading hospital tariffs..."
        emptyText="No hospital service tariffs found matching your criteria."
      />
      <TariffDialog
        isOpen={dialog !== null}
        tariff={dialog?.tariff ?? null}
        onClose={() => setDialog(null)}
        onSaved={() => {
          setDialog(null);
          changed();
        }}
        showToast={showToast}
      />
      {toast}
    </Card>
  );
}
