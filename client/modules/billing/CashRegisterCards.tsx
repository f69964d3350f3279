import { formatCurrencyBDT } from "../../core/format";
import type { CashRegisterSummary } from "./payment-api";

export interface CashCardLabels {
  invoiced: string;
  activeCount: (count: number) => string;
  cash: [string, string];
  digital: [string, string];
  total: [string, string];
}

// The day's four register figures: billed, cash, digital and all collected.
export function CashRegisterCards({ summary, labels }: { summary: CashRegisterSummary; labels: CashCardLabels }) {
  const cards = [
    { key: "invoiced", label: labels.invoiced, value: summary.todayTotalInvoiced, hint: labels.activeCount(summary.activeInvoiceCount) },
    { key: "cash", label: labels.cash[0], value: summary.todayCashCollected, hint: labels.cash[1] },
    { key: "digital", label: labels.digital[0], value: summary.todayMfsCollected, hint: labels.digital[1] },
    { key: "total", label: labels.total[0], value: summary.todayTotalCollected, hint: labels.total[1] },
  ];
  return (
    <div className="pay-cards">
      {cards.map((c) => (
        <div key={c.key} className={`pay-card pay-card-${c.key}`} data-card={c.key}>
          <span className="pay-card-label">{c.label}</span>
          <strong className="pay-card-value">{formatCurrencyBDT(c.value)}</strong>
          <span className="pay-card-hint">{c.hint}</span>
        </div>
      ))}
    </div>
  );
}
