import { useState } from "react";
import { formatCurrencyBDT } from "../../core/format";
import { Badge, Button, DataTable, SelectField, TextField, type Column } from "../../core/ui";
import { AGENT_TYPES, agentOutstanding, canSettle, filterAgents, typeFilterLabel, type StatusFilter } from "./referral-rules";
import type { AgentType, ReferralAgent } from "./types";

export type AgentAction = "profile" | "rate" | "settle" | "archive";

export function DirectoryTab({ agents, loading, onAction }: {
  agents: ReferralAgent[];
  loading: boolean;
  onAction: (action: AgentAction, agent: ReferralAgent) => void;
}) {
  const [search, setSearch] = useState("");
  const [type, setType] = useState<"ALL" | AgentType>("ALL");
  const [status, setStatus] = useState<StatusFilter>("ALL");
  const columns: Column<ReferralAgent>[] = [
    { key: "code", header: "Referral ID", render: (a) => <code>{a.agent_code}</code> },
    {
      key: "profile",
      header: "Partner Profile",
      render: (a) => (
        <>
          <strong>{a.full_name}</strong>
          {a.professional_registration_no ? <div className="ref-muted">Reg: {a.professional_registration_no}</div> : null}
        </>
      ),
    },
    {
      key: "type",
      header: "Type & Contact",
      render: (a) => (
        <>
          <Badge>{typeFilterLabel(a.agent_type)}</Badge>
          <div className="ref-muted">{a.phone}</div>
        </>
      ),
    },
    { key: "rate", header: "Commission Rate", align: "right", render: (a) => `${a.commission_rate_percent}%` },
    { key: "earned", header: "Earned", align: "right", render: (a) => formatCurrencyBDT(a.total_commission_earned) },
    { key: "settled", header: "Settled", align: "right", render: (a) => formatCurrencyBDT(a.total_commission_settled) },
    { key: "outstanding", header: "Outstanding", align: "right", render: (a) => formatCurrencyBDT(agentOutstanding(a)) },
    {
      key: "status",
      header: "Status",
      render: (a) => <Badge tone={a.is_active ? "success" : "neutral"}>{a.is_active ? "Active" : "Archived"}</Badge>,
    },
    {
      key: "actions",
      header: "Actions",
      render: (a) => (
        <span className="ref-row-actions">
          <Button size="sm" variant="ghost" title="View full chronological history" onClick={() => onAction("profile", a)}>
            Profile
          </Button>
          <Button size="sm" variant="ghost" title="Adjust future commission rate (1-40%)" onClick={() => onAction("rate", a)}>
            Rate
          </Button>
          {canSettle(a) ? (
            <Button size="sm" variant="success" title="Process payout settlement" onClick={() => onAction("settle", a)}>
              Settle
            </Button>
          ) : null}
          {a.is_active ? (
            <Button size="sm" variant="danger" title="Archive partner" onClick={() => onAction("archive", a)}>
              Archive
            </Button>
          ) : null}
        </span>
      ),
    },
  ];
  return (
    <div className="ref-tab">
      <div className="ref-filters">
        <TextField label="Search" value={search} placeholder="Search by code, name, or phone..." onChange={(e) => setSearch(e.target.value)} />
        <SelectField
          label="Type"
          value={type}
          options={[{ value: "ALL", label: "All Types" }, ...AGENT_TYPES.map((t) => ({ value: t.value, label: t.filterLabel }))]}
          onChange={(e) => setType(e.target.value as "ALL" | AgentType)}
        />
        <SelectField
          label="Status"
          value={status}
          options={[
            { value: "ALL", label: "All Status" },
            { value: "ACTIVE", label: "Active" },
            { value: "ARCHIVED", label: "Archived" },
          ]}
          onChange={(e) => setStatus(e.target.value as StatusFilter)}
        />
      </div>
      <DataTable
        columns={columns}
        rows={filterAgents(agents, search, type, status)}
        rowKey={(a) => a.id}
        loading={loading}
        loadingText="Loading referral partner directory..."
        emptyText="No referral partners match your criteria."
      />
    </div>
  );
}
