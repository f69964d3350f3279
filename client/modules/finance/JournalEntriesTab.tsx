import { formatTakaAmount, formatDateBDT } from "../../core/format";
import { Badge, Button, DataTable, type Column } from "../../core/ui";
import { journalLineText } from "./ledger-rules";
import type { JournalEntry } from "./types";

function EntryStatus({ entry, canManage, onReverse }: { entry: JournalEntry; canManage: boolean; onReverse: (e: JournalEntry) => void }) {
  if (entry.status === "REVERSED") return <Badge tone="warning">REVERSED</Badge>;
  if (entry.status !== "POSTED") return <Badge tone="neutral">{entry.status}</Badge>;
  return (
    <div className="acc-status">
      <Badge tone="success">POSTED</Badge>
      {!canManage ? null : entry.source_module ? (
        // Billing and the other modules correct their own entries, so both records stay in step.
        <span className="acc-source" title={`Posted by ${entry.source_module}: correct it there`}>
          via {entry.source_module}
        </span>
      ) : (
        <Button size="sm" variant="secondary" icon="refresh" title="Reverse this journal entry" onClick={() => onReverse(entry)}>
          Reverse
        </Button>
      )}
    </div>
  );
}

export function JournalEntriesTab({ entries, canManage, onReverse }: {
  entries: JournalEntry[];
  canManage: boolean;
  onReverse: (e: JournalEntry) => void;
}) {
  const columns: Column<JournalEntry>[] = [
    { key: "entry_number", header: "Voucher #", render: (e) => <span className="vh-mono acc-nowrap">{e.entry_number}</span> },
    { key: "entry_date", header: "Date", render: (e) => <span className="acc-nowrap">{formatDateBDT(e.entry_date)}</span> },
    {
      key: "description",
      header: "Description",
      render: (e) => (
        <>
          <div>{e.description}</div>
          <ul className="acc-lines">
            {e.lines.map((l) => {
              const text = journalLineText(l);
              return (
                <li key={l.id}>
                  <span>{text.account}</span>
                  <span className="vh-mono">{text.amount}</span>
                </li>
              );
            })}
          </ul>
        </>
      ),
    },
    { key: "total_debit", header: "Debit (BDT)", align: "right", render: (e) => formatTakaAmount(e.total_debit) },
    { key: "total_credit", header: "Credit (BDT)", align: "right", render: (e) => formatTakaAmount(e.total_credit) },
    { key: "status", header: "Status", render: (e) => <EntryStatus entry={e} canManage={canManage} onReverse={onReverse} /> },
  ];
  return (
    <DataTable
      columns={columns}
      rows={entries}
      rowKey={(e) => e.id}
      emptyText='No journal entries recorded. Click "Post Journal Entry" to add one.'
    />
  );
}
