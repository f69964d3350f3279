import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Account, FiscalPeriod, JournalEntry, TrialBalance } from "./types";
import type { Answer } from "../../core/testing/scripted-actions";

vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
const { answerWith, calls, callsOf, handlers, ok } = await import("../../core/testing/scripted-actions");
const { default: AccountingPage } = await import("./AccountingPage");
const { invalidateCurrentUserSession } = await import("../../core/session");

const fail = (error: string): Answer => ({ success: false, error });

const account = (id: string, code: string, name: string, type: Account["account_type"]): Account => ({
  id,
  account_code: code,
  account_name: name,
  account_type: type,
  parent_account_id: null,
  system_key: null,
  is_active: true,
});
const accounts = [account("cash", "1010", "Cash in Hand", "ASSET"), account("rent", "4110", "Rental Income", "REVENUE")];
const entry = (id: string, number: string, source: string | null = null): JournalEntry => ({
  id,
  entry_number: number,
  entry_date: "2026-11-15",
  reference_type: source ? "INVOICE" : "MANUAL",
  reference_id: null,
  description: `Voucher ${number}`,
  status: "POSTED",
  source_module: source,
  total_debit: 700,
  total_credit: 700,
  created_at: "2026-11-15T10:00:00+00:00",
  lines: [
    { id: `${id}-1`, account_id: "cash", debit: 700, credit: 0, description: null, account_code: "1010", account_name: "Cash in Hand" },
    { id: `${id}-2`, account_id: "rent", debit: 0, credit: 700, description: null, account_code: "4110", account_name: "Rental Income" },
  ],
});
const period = (id: string, name: string, closed: boolean): FiscalPeriod => ({
  id,
  period_name: name,
  start_date: "2026-10-01",
  end_date: "2026-12-31",
  is_closed: closed,
  closed_at: closed ? "2026-10-01T00:00:00+00:00" : null,
});
const balance = (debits: number, credits: number, isBalanced: boolean): TrialBalance => ({
  trialBalance: [
    { account_id: "cash", account_code: "1010", account_name: "Cash in Hand", account_type: "ASSET", total_debit: debits, total_credit: 0, net_balance: debits },
    { account_id: "rent", account_code: "4110", account_name: "Rental Income", account_type: "REVENUE", total_debit: 0, total_credit: credits, net_balance: -credits },
  ],
  totalDebits: debits,
  totalCredits: credits,
  isBalanced,
});

function signedInAs(roles: string[]) {
  handlers.getCurrentUserSessionAction = () =>
    ok({ userId: "u", email: "e", organizationId: "o", roles, permissions: [], profile: {}, mfaFactorsCount: 0 });
}

beforeEach(() => {
  calls.length = 0;
  invalidateCurrentUserSession();
  answerWith({
    getChartOfAccountsAction: () => ok({ accounts }),
    getJournalEntriesAction: () => ok({ entries: [entry("e1", "JV-000001"), entry("e2", "JE-000007", "BILLING")] }),
    getTrialBalanceAction: () => ok(balance(1400, 1400, true)),
    getFiscalPeriodsAction: () => ok({ periods: [period("p2", "Q2 FY26-27 (Oct - Dec 2026)", false), period("p1", "Q1 FY26-27 (Jul - Sep 2026)", true)] }),
    getNextVoucherNumberAction: () => ok({ entry_number: "JV-000124" }),
  });
  signedInAs(["accountant"]);
});
afterEach(cleanup);

const openTab = async (name: RegExp) => fireEvent.click(await screen.findByRole("tab", { name }));

describe("the accounting page", () => {
  it("loads the four lists together and counts them on the tabs", async () => {
    render(<AccountingPage />);
    expect(screen.getByText("Loading general ledger...")).toBeTruthy();
    expect(await screen.findByRole("tab", { name: "Chart of Accounts (2)" })).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Journal Entries (2)" })).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Fiscal Periods (2)" })).toBeTruthy();
    expect(callsOf("getJournalEntriesAction")).toEqual([{ limit: 50 }]);
    const table = screen.getByRole("table");
    expect(within(table).getByText("Cash in Hand")).toBeTruthy();
    expect(within(table).getAllByText("● ACTIVE")).toHaveLength(2);

    fireEvent.change(screen.getByPlaceholderText("Search accounts..."), { target: { value: "RENT" } });
    expect(within(table).queryByText("Cash in Hand")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText("Search accounts..."), { target: { value: "nothing" } });
    expect(screen.getByText('No accounts found. Use "New Account" to initialize your Chart of Accounts.')).toBeTruthy();
  });

  it("shows what arrived on the first load and says what failed on a refresh", async () => {
    handlers.getJournalEntriesAction = () => fail("403 Forbidden: Missing required permission [accounting.view]");
    handlers.getFiscalPeriodsAction = () => fail("Failed to fetch fiscal periods");
    render(<AccountingPage />);
    expect(await screen.findByRole("tab", { name: "Chart of Accounts (2)" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    expect((await screen.findByRole("alert")).textContent).toContain("403 Forbidden: Missing required permission [accounting.view]");

    handlers.getJournalEntriesAction = () => ok({ entries: [] });
    handlers.getTrialBalanceAction = () => fail("");
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    await waitFor(() => expect(screen.getByRole("alert").textContent).toContain("Failed to load trial balance"));
  });

  it("offers changes only to those who may make them", async () => {
    handlers.getCurrentUserSessionAction = () =>
      ok({ userId: "u", email: "e", organizationId: "o", roles: ["auditor"], permissions: ["accounting.view"], profile: {}, mfaFactorsCount: 0 });
    render(<AccountingPage />);
    await openTab(/Journal Entries/);
    expect(screen.queryByRole("button", { name: "Post Journal Entry" })).toBeNull();
    expect(screen.queryByRole("button", { name: "New Account" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Reverse" })).toBeNull();
  });
});

describe("the voucher dialog", () => {
  const openVoucher = async () => {
    render(<AccountingPage />);
    fireEvent.click(await screen.findByRole("button", { name: "Post Journal Entry" }));
    return screen.getByRole("dialog", { name: "Post Double-Entry Journal Voucher" });
  };
  const amount = (dialog: HTMLElement, label: string, value: string) =>
    fireEvent.change(within(dialog).getByLabelText(label), { target: { value } });

  it("proposes the next voucher number, starts with two lines and judges the balance in paisa", async () => {
    const dialog = await openVoucher();
    await waitFor(() => expect((within(dialog).getByLabelText(/Voucher #/) as HTMLInputElement).value).toBe("JV-000124"));
    expect(within(dialog).getAllByRole("combobox")).toHaveLength(2);
    expect(within(dialog).queryByRole("button", { name: /Remove line/ })).toBeNull();
    const submit = within(dialog).getByRole("button", { name: "Confirm & Post Ledger" }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    expect(within(dialog).getByRole("status").textContent).toContain("✗ UNBALANCED");

    amount(dialog, "Credit of line 1", "40");
    amount(dialog, "Debit of line 1", "100.005");
    expect((within(dialog).getByLabelText("Credit of line 1") as HTMLInputElement).value).toBe("");
    amount(dialog, "Credit of line 2", "100.00");
    expect(within(dialog).getByRole("status").textContent).toBe("Total Debit: 100.01Total Credit: 100.00✗ UNBALANCED");
    amount(dialog, "Credit of line 2", "100.01");
    expect(within(dialog).getByRole("status").textContent).toContain("✓ BALANCED");
    expect(submit.disabled).toBe(false);

    fireEvent.click(within(dialog).getByRole("button", { name: "+ Add Line" }));
    expect(within(dialog).getAllByRole("combobox")).toHaveLength(3);
    fireEvent.click(within(dialog).getByRole("button", { name: "Remove line 3" }));
    expect(within(dialog).getAllByRole("combobox")).toHaveLength(2);
  });

  it("posts the voucher with one request id, keeps it through a failure and reloads after success", async () => {
    handlers.postJournalEntryAction = () => fail('Cannot post into closed fiscal period "Q2" (entry date 2026-12-01).');
    const dialog = await openVoucher();
    await waitFor(() => expect((within(dialog).getByLabelText(/Voucher #/) as HTMLInputElement).value).toBe("JV-000124"));
    fireEvent.change(within(dialog).getByLabelText(/Description/), { target: { value: "Cabin rent received" } });
    fireEvent.change(within(dialog).getByLabelText("Account of line 1"), { target: { value: "cash" } });
    fireEvent.change(within(dialog).getByLabelText("Account of line 2"), { target: { value: "rent" } });
    expect(within(dialog).getByLabelText("Account of line 1").textContent).toContain("1010 - Cash in Hand");
    amount(dialog, "Debit of line 1", "0.10");
    fireEvent.click(within(dialog).getByRole("button", { name: "+ Add Line" }));
    fireEvent.change(within(dialog).getByLabelText("Account of line 3"), { target: { value: "cash" } });
    amount(dialog, "Debit of line 3", "0.20");
    amount(dialog, "Credit of line 2", "0.30");
    fireEvent.click(within(dialog).getByRole("button", { name: "Confirm & Post Ledger" }));

    expect((await within(dialog).findByRole("alert")).textContent).toContain('Cannot post into closed fiscal period "Q2"');
    handlers.postJournalEntryAction = () => ok({ entry_id: "e9", entry_number: "JV-000124", total_debit: 0.3, total_credit: 0.3 });
    fireEvent.click(within(dialog).getByRole("button", { name: "Confirm & Post Ledger" }));
    expect((await screen.findByText("Journal Entry JV-000124 posted successfully.")).closest(".vh-alert")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();

    const posted = callsOf("postJournalEntryAction");
    expect(posted).toHaveLength(2);
    expect(posted[1]).toEqual(posted[0]);
    expect(posted[0]).toMatchObject({
      entry_number: "JV-000124",
      description: "Cabin rent received",
      lines: [
        { account_id: "cash", debit: 0.1, credit: 0, description: "" },
        { account_id: "rent", debit: 0, credit: 0.3, description: "" },
        { account_id: "cash", debit: 0.2, credit: 0, description: "" },
      ],
    });
    await waitFor(() => expect(callsOf("getChartOfAccountsAction")).toHaveLength(2));
  });
});

describe("entries, balances and periods", () => {
  it("reverses a voucher with a reason and leaves a module's entries to their module", async () => {
    handlers.reverseJournalEntryAction = () => ok({ reversal_entry: { entry_id: "r1", entry_number: "REV-JV-000001" } });
    render(<AccountingPage />);
    await openTab(/Journal Entries/);
    const voucherRow = screen.getByText("Voucher JV-000001").closest("tr")!;
    expect(within(voucherRow).getByText("1010 - Cash in Hand")).toBeTruthy();
    expect(within(voucherRow).getByText("DR: 700.00")).toBeTruthy();
    expect(within(voucherRow).getByText("CR: 700.00")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Reverse" })).toHaveLength(1);
    expect(screen.getByText("via BILLING")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Reverse" }));
    const dialog = screen.getByRole("dialog", { name: "Reverse Journal Entry JV-000001" });
    const confirm = within(dialog).getByRole("button", { name: "Confirm Reversal" }) as HTMLButtonElement;
    fireEvent.change(within(dialog).getByLabelText(/Reversal Reason/), { target: { value: "   " } });
    expect(confirm.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText(/Reversal Reason/), { target: { value: " Posted twice " } });
    fireEvent.click(confirm);
    expect(await screen.findByText("Journal entry JV-000001 successfully reversed.")).toBeTruthy();
    expect(callsOf("reverseJournalEntryAction")).toEqual([{ originalEntryId: "e1", reversalReason: "Posted twice" }]);
  });

  it("shows the trial balance with its invariant and dashes for nothing", async () => {
    handlers.getTrialBalanceAction = () => ok(balance(1400, 1399.99, false));
    render(<AccountingPage />);
    await openTab(/Trial Balance/);
    expect(screen.getByText("Unbalanced Discrepancy")).toBeTruthy();
    expect(screen.getAllByText("—")).toHaveLength(2);
    const footer = screen.getByText("Total Sum:").closest("tr")!;
    expect(footer.textContent).toBe("Total Sum:1,400.001,399.99");
  });

  it("closes and reopens periods and says which", async () => {
    handlers.closeFiscalPeriodAction = () => ok({ success: true });
    handlers.reopenFiscalPeriodAction = () => fail("Fiscal period \"Q1 FY26-27 (Jul - Sep 2026)\" is already open.");
    render(<AccountingPage />);
    await openTab(/Fiscal Periods/);
    expect(screen.getByText("CLOSED")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Close Period" }));
    expect(await screen.findByText('Fiscal period "Q2 FY26-27 (Oct - Dec 2026)" closed successfully.')).toBeTruthy();
    expect(callsOf("closeFiscalPeriodAction")).toEqual([{ periodId: "p2" }]);
    fireEvent.click(await screen.findByRole("button", { name: "Reopen Period" }));
    expect((await screen.findByRole("alert")).textContent).toContain('"Q1 FY26-27 (Jul - Sep 2026)" is already open.');
  });

  it("checks new accounts and periods before sending them", async () => {
    handlers.createAccountAction = () => fail("Account code 1010 already exists.");
    handlers.createFiscalPeriodAction = () => ok({ period: period("p3", "Q3", false) });
    render(<AccountingPage />);
    fireEvent.click(await screen.findByRole("button", { name: "New Account" }));
    let dialog = screen.getByRole("dialog", { name: "Create Chart of Accounts Code" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Account" }));
    expect(within(dialog).getByRole("alert").textContent).toContain("Code and name are required");
    fireEvent.change(within(dialog).getByLabelText(/Account Code/), { target: { value: " 1010 " } });
    fireEvent.change(within(dialog).getByLabelText(/Account Name/), { target: { value: "Cash" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Account" }));
    expect((await within(dialog).findByText("Account code 1010 already exists.")).textContent).toBeTruthy();
    expect(callsOf("createAccountAction")).toEqual([{ account_code: "1010", account_name: "Cash", account_type: "EXPENSE" }]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));

    await openTab(/Fiscal Periods/);
    fireEvent.click(screen.getByRole("button", { name: "+ New Fiscal Period" }));
    dialog = screen.getByRole("dialog", { name: "Add New Fiscal Period" });
    fireEvent.change(within(dialog).getByLabelText(/Period Name/), { target: { value: "Q3 FY26-27" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Create Period" }));
    expect(within(dialog).getByRole("alert").textContent).toContain("Period Name, Start Date, and End Date are required.");
    fireEvent.change(within(dialog).getByLabelText(/Start Date/), { target: { value: "2027-01-01" } });
    fireEvent.change(within(dialog).getByLabelText(/End Date/), { target: { value: "2027-03-31" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Create Period" }));
    expect(await screen.findByText('Fiscal period "Q3 FY26-27" created successfully.')).toBeTruthy();
  });
});
