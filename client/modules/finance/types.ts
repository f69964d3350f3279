// Records of the general ledger as the accounting actions return them (amounts in taka).

export type AccountType = "ASSET" | "LIABILITY" | "EQUITY" | "REVENUE" | "EXPENSE";
export const ACCOUNT_TYPES: AccountType[] = ["ASSET", "LIABILITY", "EQUITY", "REVENUE", "EXPENSE"];

export interface Account {
  id: string;
  account_code: string;
  account_name: string;
  account_type: AccountType;
  parent_account_id: string | null;
  system_key: string | null;
  is_active: boolean;
}

export interface JournalLine {
  id: string;
  account_id: string;
  debit: number;
  credit: number;
  description: string | null;
  account_code: string | null;
  account_name: string | null;
}

export interface JournalEntry {
  id: string;
  entry_number: string;
  entry_date: string;
  reference_type: string;
  reference_id: string | null;
  description: string;
  status: string;
  // The module that posted the entry (BILLING, ...); null for vouchers typed here.
  source_module: string | null;
  total_debit: number;
  total_credit: number;
  created_at: string;
  lines: JournalLine[];
}

export interface TrialBalanceRow {
  account_id: string;
  account_code: string;
  account_name: string;
  account_type: AccountType;
  total_debit: number;
  total_credit: number;
  net_balance: number;
}

export interface TrialBalance {
  trialBalance: TrialBalanceRow[];
  totalDebits: number;
  totalCredits: number;
  isBalanced: boolean;
}

export interface FiscalPeriod {
  id: string;
  period_name: string;
  start_date: string;
  end_date: string;
  is_closed: boolean;
  closed_at: string | null;
}
