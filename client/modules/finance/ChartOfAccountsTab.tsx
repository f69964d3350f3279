import { useMemo, useState } from "react";
import { DataTable, type Column } from "../../core/ui";
import { ACCOUNT_TYPE_CLASS, matchesAccountSearch } from "./ledger-rules";
import type { Account } from "./types";

export function AccountTypeBadge({ type }: { type: Account["account_type"] }) {
  return <span className={`vh-badge ${ACCOUNT_TYPE_CLASS[type] ?? ""}`}>{type}</span>;
}

const columns: Column<Account>[] = [
  { key: "account_code", header: "Account Code", render: (a) => <span className="vh-mono">{a.account_code}</span>, width: "140px" },
  { key: "account_name", header: "Account Name" },
  { key: "account_type", header: "Category", render: (a) => <AccountTypeBadge type={a.account_type} /> },
  {
    key: "status",
    header: "Status",
    render: (a) => <span className={a.is_active ? "acc-active" : "acc-inactive"}>{a.is_active ? "● ACTIVE" : "● INACTIVE"}</span>,
  },
];

export function ChartOfAccountsTab({ accounts }: { accounts: Account[] }) {
  const [search, setSearch] = useState("");
  const shown = useMemo(() => accounts.filter((a) => matchesAccountSearch(a, search)), [accounts, search]);
  return (
    <>
      <div className="acc-toolbar">
        <input
          className="vh-input"
          type="search"
          placeholder="Search accounts..."
          aria-label="Search accounts..."
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
      </div>
      <DataTable
        columns={columns}
        rows={shown}
        rowKey={(a) => a.id}
        emptyText='No accounts found. Use "New Account" to initialize your Chart of Accounts.'
      />
    </>
  );
}
