import { useCallback, useEffect, useState } from "react";
import { getDhakaDateString } from "../../core/dhaka";
import { HospitalPrintFooter } from "../../core/print/HospitalPrintFooter";
import { HospitalPrintHeader } from "../../core/print/HospitalPrintHeader";
import { Button, PageHeader, Tabs } from "../../core/ui";
import { CashDrawerCloseout } from "./CashDrawerCloseout";
import { CashRegisterCards, type CashCardLabels } from "./CashRegisterCards";
import { GatewayIntentsTab } from "./GatewayIntentsTab";
import {
  getCashDrawerCloseouts,
  getCashRegisterSummary,
  getPaymentIntents,
  type CashRegisterSummary,
  type DrawerCloseout,
  type PaymentIntent,
} from "./payment-api";
import "./invoices.css";
import "./payments.css";

const TABS = [
  { id: "drawer", label: "ক্যাশ ড্রয়ার রিকনসিলিয়েশন (Cash Drawer Closeout)" },
  { id: "gateway", label: "অনলাইন গেটওয়ে পেমেন্টস (bKash / Nagad / SSL)" },
];

const CARD_LABELS: CashCardLabels = {
  invoiced: "আজকের মোট বিল",
  activeCount: (count) => `সক্রিয় ইনভয়েস: ${count}`,
  cash: ["নগদ ক্যাশ আদায়", "ক্যাশ কাউন্টার রিসিট"],
  digital: ["ডিজিটাল ও এমএফএস আদায়", "বিকাশ / নগদ / কার্ড"],
  total: ["সর্বমোট সংগৃহীত টাকা", "নগদ + ডিজিটাল সমষ্টি"],
};

const EMPTY_SUMMARY: CashRegisterSummary = {
  todayTotalInvoiced: 0,
  todayCashCollected: 0,
  todayMfsCollected: 0,
  todayTotalCollected: 0,
  activeInvoiceCount: 0,
};

export default function ReconciliationPage() {
  const [tab, setTab] = useState("drawer");
  const [provider, setProvider] = useState("ALL");
  const [summary, setSummary] = useState<CashRegisterSummary>(EMPTY_SUMMARY);
  const [intents, setIntents] = useState<PaymentIntent[]>([]);
  const [closeouts, setCloseouts] = useState<DrawerCloseout[]>([]);
  const [loading, setLoading] = useState(true);

  // A failed read is logged and leaves the figures already on screen.
  const load = useCallback(async () => {
    setLoading(true);
    try {
      const [register, gateway, shifts] = await Promise.all([
        getCashRegisterSummary(),
        getPaymentIntents(provider),
        getCashDrawerCloseouts(),
      ]);
      if (register.success) setSummary(register.data.summary);
      if (gateway.success) setIntents(gateway.data.intents);
      if (shifts.success) setCloseouts(shifts.data.closeouts);
      const failed = [register, gateway, shifts].find((r) => !r.success);
      if (failed && !failed.success) console.error("[ReconciliationPage] loadData error:", failed.error);
    } catch (error) {
      console.error("[ReconciliationPage] loadData error:", error);
    } finally {
      setLoading(false);
    }
  }, [provider]);

  useEffect(() => {
    void load();
  }, [load]);

  return (
    <div className="pay-page">
      <div className="vh-no-print">
        <p className="inv-overline">Cashier Desk & Gateway Settlements</p>
        <PageHeader
          title="ক্যাশ ও অনলাইন পেমেন্ট রিকনসিলিয়েশন"
          subtitle="Daily cashier drawer closeout, cash variance verification, and MFS gateway reconciliations."
          actions={
            <>
              <Button variant="secondary" onClick={() => window.print()}>
                শিফট রিসিট প্রিন্ট
              </Button>
              <Button variant="secondary" icon="refresh" title="Refresh reconciliation" aria-label="Refresh reconciliation" onClick={() => void load()} />
            </>
          }
        />
        <Tabs tabs={TABS} active={tab} onChange={setTab} ariaLabel="Reconciliation" />
      </div>
      {tab === "drawer" ? (
        <>
          <div className="vh-print-only">
            <HospitalPrintHeader documentTitle="CASHIER SHIFT CLOSEOUT" dateStr={getDhakaDateString()} />
          </div>
          <CashRegisterCards summary={summary} labels={CARD_LABELS} />
          <CashDrawerCloseout cashCollected={summary.todayCashCollected} closeouts={closeouts} onSaved={setCloseouts} />
          <div className="vh-print-only">
            <HospitalPrintFooter />
          </div>
        </>
      ) : (
        <GatewayIntentsTab intents={intents} loading={loading} provider={provider} onProvider={setProvider} />
      )}
    </div>
  );
}
