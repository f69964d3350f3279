import { formatTakaAmount } from "../../core/format";
import { DataTable, type Column } from "../../core/ui";
import { AccountTypeBadge } from "./ChartOfAccountsTab";
import type { TrialBalance, TrialBalanceRow } from "./types";

const balance = (amount: number) => (amount === 0 ? "—" : formatTakaAmount(amount));

const columns: Column<TrialBalanceRow>[] = [
  { key: "account_code", header: "Account Code", render: (r) => <span className="vh-mono">{r.account_code}</span> },
  { key: "account_name", header: "Account Name" },
  { key: "account_type", header: "Type", render: (r) => <AccountTypeBadge type={r.account_type} /> },
  { key: "total_debit", header: "Debit Balance (BDT)", align: "right", render: (r) => balance(r.total_debit) },
  { key: "total_credit", header: "Credit Balance (BDT)", align: "right", render: (r) => balance(r.total_credit) },
];

export function TrialBalanceTab({ trial }: { trial: TrialBalance | null }) {
  const rows = trial?.trialBalance ?? [];
  const debits = trial?.totalDebits ?? 0;
  const credits = trial?.totalCredits ?? 0;
  const balanced = trial?.isBalanced ?? true;
  return (
    <>
      <div className="acc-figures">
        <div className="acc-figure">
          <span>Total Debits</span>
          <strong>{formatTakaAmount(debits)}</strong>
        </div>
        <div className="acc-figure">
          <span>Total Credits</span>
          <strong>{formatTakaAmount(credits)}</strong>
        </div>
        <div className={balanced ? "acc-figure acc-figure-ok" : "acc-figure acc-figure-bad"}>
          <span>Ledger Invariant</span>
          <strong>{balanced ? "Double-Entry Balanced" : "Unbalanced Discrepancy"}</strong>
        </div>
      </div>
      <DataTable
        columns={columns}
        rows={rows}
        rowKey={(r) => r.account_id}
        emptyText="No accounting balances calculated."
        footer={
          <tr>
            <td colSpan={3}>Total Sum:</td>
            <td style={{ textAlign: "right" }}>{formatTakaAmount(debits)}</td>
            <td style={{ textAlign: "right" }}>{formatTakaAmount(credits)}</td>
          </tr>
        }
      />
    </>
  );
}
