import { callAction } from "../../core/backend/actions";
import type { Account, AccountType, FiscalPeriod, JournalEntry, TrialBalance } from "./types";

// The accounting actions, typed; every screen of this folder reaches the service through here.

export const getChartOfAccounts = () => callAction<{ accounts: Account[] }>("getChartOfAccountsAction");

export const createAccount = (input: { account_code: string; account_name: string; account_type: AccountType }) =>
  callAction<{ account: Account }>("createAccountAction", input);

export const getJournalEntries = (limit = 50) => callAction<{ entries: JournalEntry[] }>("getJournalEntriesAction", { limit });

export const getNextVoucherNumber = () => callAction<{ entry_number: string }>("getNextVoucherNumberAction");

export interface VoucherRequest {
  requestId: string;
  entry_number: string;
  entry_date: string;
  description: string;
  lines: { account_id: string; debit: number; credit: number; description: string }[];
}
export const postJournalEntry = (input: VoucherRequest) =>
  callAction<{ entry_id: string; entry_number: string; total_debit: number; total_credit: number }>("postJournalEntryAction", input);

export const reverseJournalEntry = (originalEntryId: string, reversalReason: string) =>
  callAction<{ reversal_entry: { entry_id: string; entry_number: string } }>("reverseJournalEntryAction", {
    originalEntryId,
    reversalReason,
  });

export const getTrialBalance = () => callAction<TrialBalance>("getTrialBalanceAction");

export const getFiscalPeriods = () => callAction<{ periods: FiscalPeriod[] }>("getFiscalPeriodsAction");

export const createFiscalPeriod = (input: { period_name: string; start_date: string; end_date: string }) =>
  callAction<{ period: FiscalPeriod }>("createFiscalPeriodAction", input);

export const closeFiscalPeriod = (periodId: string) => callAction<FiscalPeriod>("closeFiscalPeriodAction", { periodId });

export const reopenFiscalPeriod = (periodId: string) => callAction<FiscalPeriod>("reopenFiscalPeriodAction", { periodId });
