import { useCallback, useEffect, useRef, useState } from "react";
import { callAction } from "../backend/actions";
import { Alert } from "../ui/Alert";
import { Badge, type Tone } from "../ui/Badge";
import { Button } from "../ui/Button";
import { DataTable } from "../ui/DataTable";
import { Dialog } from "../ui/Dialog";
import { SelectField, TextField } from "../ui/Field";
import {
  AUDIT_ACTION_OPTIONS,
  AUDIT_MODULE_OPTIONS,
  AUDIT_PAGE_SIZE,
  auditModuleLabel,
  formatAuditTime,
  hasValues,
  type AuditLogRecord,
} from "./audit-labels";

const ACTION_TONES: Record<string, Tone> = { CREATE: "success", UPDATE: "info", DELETE: "danger", VOID: "danger", VERIFY: "primary" };

export function AuditLogView() {
  const [search, setSearch] = useState("");
  const [module, setModule] = useState("ALL");
  const [action, setAction] = useState("ALL");
  const [rows, setRows] = useState<AuditLogRecord[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [inspected, setInspected] = useState<AuditLogRecord | null>(null);
  const request = useRef(0);

  const load = useCallback(async (filters: { search: string; module: string; action: string }) => {
    const id = ++request.current;
    setLoading(true);
    const result = await callAction<{ logs: AuditLogRecord[]; total: number }>("getAuditLogsAction", {
      limit: AUDIT_PAGE_SIZE,
      offset: 0,
      module: filters.module,
      action: filters.action,
      search: filters.search,
    });
    // An older answer must not overwrite a newer one.
    if (id !== request.current) return;
    setLoading(false);
    if (!result.success) {
      setError(result.error);
      return;
    }
    setError(null);
    setRows(result.data.logs ?? []);
    setTotal(result.data.total ?? 0);
  }, []);

  useEffect(() => {
    const timer = window.setTimeout(() => void load({ search, module, action }), search ? 300 : 0);
    return () => window.clearTimeout(timer);
  }, [search, module, action, load]);

  return (
    <section className="vh-stack" aria-labelledby="audit-heading">
      <div className="vh-row">
        <h2 id="audit-heading" style={{ fontSize: "1.1rem" }}>
          Live PostgreSQL Audit Vault (Immutable Forensic Logs)
        </h2>
        <span className="vh-spacer" />
        <span className="vh-muted" style={{ fontSize: "0.85rem" }}>
          {loading ? "" : `${rows.length} / ${total}`}
        </span>
      </div>
      <div className="vh-filters">
        <TextField
          label="Search"
          type="search"
          placeholder="Search Entity ID, Patient ID, or Invoice #..."
          value={search}
          onChange={(e) => setSearch(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              void load({ search, module, action });
            }
          }}
        />
        <SelectField label="Module" options={AUDIT_MODULE_OPTIONS} value={module} onChange={(e) => setModule(e.target.value)} />
        <SelectField label="Action" options={AUDIT_ACTION_OPTIONS} value={action} onChange={(e) => setAction(e.target.value)} />
        <Button variant="secondary" icon="refresh" onClick={() => void load({ search, module, action })}>
          Refresh
        </Button>
      </div>
      {error ? <Alert>{error}</Alert> : null}
      <DataTable
        rows={rows}
        rowKey={(r) => r.id}
        loading={loading}
        loadingText="Querying PostgreSQL audit vault..."
        emptyText="No audit events found matching the criteria. Live audit logs will appear as actions occur."
        columns={[
          { key: "created_at", header: "Time", width: "190px", render: (r) => <span className="vh-mono">{formatAuditTime(r.created_at)}</span> },
          { key: "action", header: "Action", render: (r) => <Badge tone={ACTION_TONES[r.action] ?? "neutral"}>{r.action}</Badge> },
          { key: "module", header: "Module", render: (r) => auditModuleLabel(r.module) },
          {
            key: "entity",
            header: "Entity",
            render: (r) => (
              <div>
                <p style={{ fontWeight: 600 }}>{r.entity_type}</p>
                <p className="vh-muted">Entity Reference: {r.entity_id}</p>
                {r.ip_address ? <p className="vh-muted">IP: {r.ip_address}</p> : null}
              </div>
            ),
          },
          {
            key: "diff",
            header: "",
            align: "right",
            render: (r) =>
              hasValues(r.old_values) || hasValues(r.new_values) ? (
                <Button size="sm" variant="ghost" onClick={() => setInspected(r)}>
                  Inspect Diff
                </Button>
              ) : null,
          },
        ]}
      />
      <Dialog
        isOpen={inspected !== null}
        size="lg"
        title={inspected ? `Audit Forensic Diff: ${inspected.entity_type} ${inspected.entity_id}` : ""}
        onClose={() => setInspected(null)}
      >
        {inspected ? (
          <div className="vh-diff-grid">
            <div>
              <h3 style={{ marginBottom: 8, fontSize: "0.95rem" }}>Old State (Before)</h3>
              <pre className="vh-json">{hasValues(inspected.old_values) ? JSON.stringify(inspected.old_values, null, 2) : "None (New Record)"}</pre>
            </div>
            <div>
              <h3 style={{ marginBottom: 8, fontSize: "0.95rem" }}>New State (After)</h3>
              <pre className="vh-json">{hasValues(inspected.new_values) ? JSON.stringify(inspected.new_values, null, 2) : "None (Deleted)"}</pre>
            </div>
          </div>
        ) : null}
      </Dialog>
    </section>
  );
}
