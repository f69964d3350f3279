import { useEffect, useRef } from "react";
import { formatTakaAmount } from "../../core/format";
import type { InvoiceLineDraft } from "./composer-money";
import { catalogBadge, filterCatalog, GROUP_TABS, groupCounts, quantityOnBill } from "./composer-rules";
import type { BillingCatalogEntry, CatalogGroup } from "./types";

const STRIP_STEP = 220;

export function ComposerCatalog({ catalog, lines, search, tab, onSearch, onTab, onAdd }: {
  catalog: readonly BillingCatalogEntry[];
  lines: readonly InvoiceLineDraft[];
  search: string;
  tab: "ALL" | CatalogGroup;
  onSearch: (text: string) => void;
  onTab: (tab: "ALL" | CatalogGroup) => void;
  onAdd: (entry: BillingCatalogEntry) => void;
}) {
  const strip = useRef<HTMLDivElement>(null);
  const [counts, shown] = [groupCounts(catalog), filterCatalog(catalog, search, tab)];

  // The wheel scrolls the tab strip sideways; React's wheel listener is passive, so it is bound here.
  useEffect(() => {
    const el = strip.current;
    if (!el) return;
    const onWheel = (e: WheelEvent) => {
      if (e.deltaY === 0) return;
      e.preventDefault();
      el.scrollLeft += e.deltaY;
    };
    el.addEventListener("wheel", onWheel, { passive: false });
    return () => el.removeEventListener("wheel", onWheel);
  }, []);

  const scroll = (by: number) => strip.current?.scrollBy({ left: by, behavior: "smooth" });

  return (
    <section className="ic-box" aria-label="Service catalogue">
      <h3 className="ic-heading">হাসপাতাল সেবা ও প্যাথলজি টেস্ট ক্যাটালগ (Hospital Service &amp; Diagnostic Catalog)</h3>
      <p className="ic-hint">যেকোনো টেস্ট বা সার্ভিসে ক্লিক করলেই স্বয়ংক্রিয়ভাবে ইনভয়েসে যুক্ত হবে ({catalog.length}টি মোট সার্ভিস)</p>
      <div className="ic-search">
        <input
          className="vh-input"
          aria-label="Search catalogue"
          placeholder="সার্ভিস বা টেস্ট খুঁজুন (CBC, USG, Cabin, OT)..."
          value={search}
          onChange={(e) => onSearch(e.target.value)}
        />
        {search ? (
          <button type="button" className="ic-clear" title="সার্চ মুছুন" aria-label="সার্চ মুছুন" onClick={() => onSearch("")}>
            ✕
          </button>
        ) : null}
      </div>
      <div className="ic-strip-row">
        <button type="button" className="ic-arrow" title="বামে স্ক্রল করুন (Scroll Left)" aria-label="বামে স্ক্রল করুন (Scroll Left)" onClick={() => scroll(-STRIP_STEP)}>
          ‹
        </button>
        <div className="ic-strip" ref={strip} role="tablist" aria-label="Catalogue groups">
          {GROUP_TABS.map((t) => (
            <button
              key={t.id}
              type="button"
              role="tab"
              aria-selected={tab === t.id}
              className={tab === t.id ? "ic-tab ic-tab-on" : "ic-tab"}
              onClick={() => onTab(t.id)}
            >
              {t.icon} {t.label} <span className="ic-count">{counts[t.id]}</span>
            </button>
          ))}
        </div>
        <button type="button" className="ic-arrow" title="ডানে স্ক্রল করুন (Scroll Right)" aria-label="ডানে স্ক্রল করুন (Scroll Right)" onClick={() => scroll(STRIP_STEP)}>
          ›
        </button>
      </div>
      {shown.length === 0 ? (
        <p className="ic-empty">কোনো সার্ভিস বা টেস্ট পাওয়া যায়নি। অনুগ্রহ করে সার্চ ফিল্টার পরিবর্তন করুন।</p>
      ) : (
        <div className="ic-grid">
          {shown.map((e) => {
            const onBill = quantityOnBill(lines, e.name);
            return (
              <button key={e.id} type="button" className="ic-card" onClick={() => onAdd(e)} aria-label={`${e.name} যোগ করুন`}>
                <span className="ic-card-top">
                  <span className="ic-badge">{catalogBadge(e)}</span>
                  {onBill > 0 ? <span className="ic-on-bill">{onBill} টি</span> : null}
                </span>
                <strong>{e.name}</strong>
                {e.description ? <span className="ic-desc">{e.description}</span> : null}
                <span className="ic-card-foot">
                  <span>৳{formatTakaAmount(e.price)}</span>
                  <span> যোগ করুন</span>
                </span>
              </button>
            );
          })}
        </div>
      )}
    </section>
  );
}
