import { useId } from "react";
import { formatTakaAmount } from "../../core/format";
import type { InvoiceLineDraft } from "./composer-money";
import { LINE_CATEGORIES } from "./composer-rules";
import type { BillingCatalogEntry } from "./types";

export type UnbilledState = { kind: "idle" } | { kind: "loading" } | { kind: "none" } | { kind: "imported"; count: number; totalPaisa: number };

export function UnbilledStatus({ state, onReload, onClear }: { state: UnbilledState; onReload: () => void; onClear: () => void }) {
  if (state.kind === "loading")
    return <p className="ic-unbilled">রোগীর অবিলকৃত সেবা (OPD / IPD / ICU / OT) স্বয়ংক্রিয়ভাবে অনুসন্ধান ও লোড করা হচ্ছে...</p>;
  if (state.kind === "none")
    return <p className="ic-unbilled">এই রোগীর কোনো অবিলকৃত ভর্তি বা সেবা বাকি নেই। ক্যাটালগ থেকে যেকোনো টেস্ট বা সেবা যোগ করতে পারেন।</p>;
  if (state.kind !== "imported") return null;
  return (
    <div className="ic-unbilled ic-unbilled-on" role="status">
      <span>
        {state.count}টি অবিলকৃত সেবা স্বয়ংক্রিয়ভাবে ইনভয়েসে যুক্ত হয়েছে <strong>(মোট: {formatTakaAmount(state.totalPaisa / 100)})</strong>
      </span>
      <span className="ic-inline">
        <button type="button" className="vh-btn vh-btn-secondary vh-btn-sm" onClick={onReload}>
          পুনরায় লোড
        </button>
        <button type="button" className="vh-btn vh-btn-ghost vh-btn-sm" onClick={onClear}>
          মুছুন
        </button>
      </span>
    </div>
  );
}

export function ComposerLines({ lines, catalog, onAddCustom, onChange, onRename, onRemove }: {
  lines: readonly InvoiceLineDraft[];
  catalog: readonly BillingCatalogEntry[];
  onAddCustom: () => void;
  onChange: (index: number, change: Partial<InvoiceLineDraft>) => void;
  onRename: (index: number, name: string) => void;
  onRemove: (index: number) => void;
}) {
  const listId = useId();
  return (
    <section className="ic-box" aria-label="Invoice line items">
      <div className="ic-row-between">
        <h3 className="ic-heading">ইনভয়েস আইটেম তালিকা (Invoice Line Items - {lines.length}টি):</h3>
        <button type="button" className="ic-link" onClick={onAddCustom}>
          + নতুন কাস্টম আইটেম যোগ করুন
        </button>
      </div>
      <datalist id={listId}>
        {catalog.map((e) => (
          <option key={e.id} value={e.name} label={`${e.category} • ৳${e.price}`} />
        ))}
      </datalist>
      {lines.length === 0 ? (
        <div className="ic-empty">
          <p>কোনো আইটেম যোগ করা হয়নি</p>
          <p>উপরে ক্যাটালগ থেকে টেস্ট/সার্ভিস ক্লিক করুন অথবা "+ নতুন কাস্টম আইটেম যোগ করুন" চাপুন।</p>
        </div>
      ) : (
        <div className="ic-lines">
          {lines.map((line, i) => (
            <div className="ic-line" key={i}>
              <select
                className="vh-input vh-select"
                aria-label={`Category of line ${i + 1}`}
                value={line.category}
                onChange={(e) => onChange(i, { category: e.target.value })}
              >
                {LINE_CATEGORIES.map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))}
              </select>
              <input
                className="vh-input"
                aria-label={`Item name of line ${i + 1}`}
                required
                list={listId}
                placeholder="সার্ভিস বা টেস্টের নাম"
                value={line.itemName}
                onChange={(e) => onRename(i, e.target.value)}
              />
              <input
                className="vh-input"
                aria-label={`Quantity of line ${i + 1}`}
                type="number"
                min={1}
                step={1}
                required
                value={line.quantity}
                onChange={(e) => onChange(i, { quantity: e.target.value === "" ? 0 : Number(e.target.value) })}
              />
              <input
                className="vh-input"
                aria-label={`Unit price of line ${i + 1}`}
                type="number"
                min={0}
                step={0.01}
                required
                value={line.unitPrice}
                onChange={(e) => onChange(i, { unitPrice: e.target.value === "" ? 0 : Number(e.target.value) })}
              />
              <button type="button" className="vh-icon-btn" aria-label={`Remove line ${i + 1}`} onClick={() => onRemove(i)}>
                ✕
              </button>
            </div>
          ))}
        </div>
      )}
    </section>
  );
}
