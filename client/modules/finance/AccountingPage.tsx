import { useCallback, useEffect, useState } from "react";
import { Alert, Button, PageHeader, Tabs } from "../../core/ui";
import { usePermission } from "../../core/use-session";
import { closeFiscalPeriod, getChartOfAccounts, getFiscalPeriods, getJournalEntries, getTrialBalance, reopenFiscalPeriod } from "./api";
import { ChartOfAccountsTab } from "./ChartOfAccountsTab";
import { FiscalPeriodsTab } from "./FiscalPeriodsTab";
import { JournalEntriesTab } from "./JournalEntriesTab";
import { periodStatusMessage } from "./ledger-rules";
import { NewAccountDialog } from "./NewAccountDialog";
import { NewPeriodDialog } from "./NewPeriodDialog";
import { PostVoucherDialog } from "./PostVoucherDialog";
import { ReverseEntryDialog } from "./ReverseEntryDialog";
import { TrialBalanceTab } from "./TrialBalanceTab";
import type { Account, FiscalPeriod, JournalEntry, TrialBalance } from "./types";
import "./accounting.css";

type Banner = { tone: "danger" | "success"; text: string } | null;
type TabId = "chart" | "journal" | "trial" | "periods";

export default function AccountingPage() {
  const [accounts, setAccounts] = useState<Account[]>([]);
  const [entries, setEntries] = useState<JournalEntry[]>([]);
  const [trial, setTrial] = useState<TrialBalance | null>(null);
  const [periods, setPeriods] = useState<FiscalPeriod[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [loading, setLoading] = useState(true);
  const [banner, setBanner] = useState<Banner>(null);
  const [tab, setTab] = useState<TabId>("chart");
  const [dialog, setDialog] = useState<"account" | "voucher" | "period" | null>(null);
  const [reversing, setReversing] = useState<JournalEntry | null>(null);
  const [updatingPeriod, setUpdatingPeriod] = useState<string | null>(null);
  const canManage = usePermission("accounting.manage") === true;

  // The first load shows what arrived; later loads also say what failed. A failed period list is left as it was.
  const load = useCallback(async (refresh: boolean) => {
    setLoading(true);
    try {
      const [chart, journal, balance, fiscal] = await Promise.all([
        getChartOfAccounts(),
        getJournalEntries(50),
        getTrialBalance(),
        getFiscalPeriods(),
      ]);
      if (chart.success) setAccounts(chart.data.accounts);
      if (journal.success) setEntries(journal.data.entries);
      if (balance.success) setTrial(balance.data);
      if (fiscal.success) setPeriods(fiscal.data.periods);
      if (refresh) {
        const failure = !chart.success
          ? chart.error || "Failed to load accounts"
          : !journal.success
            ? journal.error || "Failed to load entries"
            : !balance.success
              ? balance.error || "Failed to load trial balance"
              : null;
        if (failure) setBanner({ tone: "danger", text: failure });
      }
    } catch {
      if (refresh) setBanner({ tone: "danger", text: "Error loading accounting data" });
    } finally {
      setLoading(false);
      setLoaded(true);
    }
  }, []);

  useEffect(() => {
    void load(false);
  }, [load]);

  const done = (message: string) => {
    setDialog(null);
    setReversing(null);
    setBanner({ tone: "success", text: message });
    void load(true);
  };

  const togglePeriod = async (period: FiscalPeriod) => {
    if (updatingPeriod) return;
    setUpdatingPeriod(period.id);
    const closing = !period.is_closed;
    try {
      const result = await (closing ? closeFiscalPeriod(period.id) : reopenFiscalPeriod(period.id));
      if (result.success) done(periodStatusMessage(period, closing));
      else setBanner({ tone: "danger", text: result.error || "Failed to update period status" });
    } catch {
      setBanner({ tone: "danger", text: "Error updating period" });
    } finally {
      setUpdatingPeriod(null);
    }
  };

  const tabs = [
    { id: "chart", label: `Chart of Accounts (${accounts.length})` },
    { id: "journal", label: `Journal Entries (${entries.length})` },
    { id: "trial", label: "Trial Balance" },
    { id: "periods", label: `Fiscal Periods (${periods.length})` },
  ];

  return (
    <div className="acc-page">
      <PageHeader
        title="Enterprise General Ledger & Accounting"
        subtitle={
          <>
            Strict double-entry bookkeeping, atomic journal vouchers, and automated trial balance.{" "}
            <span className="acc-bn" lang="bn">
              (সাধারণ খতিয়ান ও হিসাবরক্ষণ)
            </span>
          </>
        }
        actions={
          <>
            {canManage ? (
              <>
                <Button variant="secondary" icon="plus" onClick={() => setDialog("account")}>
                  New Account
                </Button>
                <Button icon="plus" onClick={() => setDialog("voucher")}>
                  Post Journal Entry
                </Button>
              </>
            ) : null}
            <Button variant="ghost" icon="refresh" aria-label="Refresh" title="Refresh" loading={loading && loaded} onClick={() => void load(true)} />
          </>
        }
      />

      {banner ? (
        <div className="acc-banner">
          <Alert tone={banner.tone}>{banner.text}</Alert>
        </div>
      ) : null}

      {!loaded ? (
        <p className="acc-loading">Loading general ledger...</p>
      ) : (
        <>
          <Tabs tabs={tabs} active={tab} onChange={(id) => setTab(id as TabId)} ariaLabel="General ledger" />
          <div role="tabpanel" aria-labelledby={`tab-${tab}`} className="acc-panel">
            {tab === "chart" ? <ChartOfAccountsTab accounts={accounts} /> : null}
            {tab === "journal" ? <JournalEntriesTab entries={entries} canManage={canManage} onReverse={setReversing} /> : null}
            {tab === "trial" ? <TrialBalanceTab trial={trial} /> : null}
            {tab === "periods" ? (
              <FiscalPeriodsTab
                periods={periods}
                canManage={canManage}
                updating={updatingPeriod}
                onToggle={(p) => void togglePeriod(p)}
                onNew={() => setDialog("period")}
              />
            ) : null}
          </div>
        </>
      )}

      <NewAccountDialog isOpen={dialog === "account"} onClose={() => setDialog(null)} onDone={done} />
      <PostVoucherDialog isOpen={dialog === "voucher"} accounts={accounts} onClose={() => setDialog(null)} onDone={done} />
      <NewPeriodDialog isOpen={dialog === "period"} onClose={() => setDialog(null)} onDone={done} />
      <ReverseEntryDialog entry={reversing} onClose={() => setReversing(null)} onDone={done} />
    </div>
  );
}
