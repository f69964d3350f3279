import { describe, expect, it } from "vitest";
import {
  agentOutstanding,
  canSettle,
  customRangeValid,
  filterAgents,
  isUndecided,
  payableCommissions,
  selectedTotal,
  windowFor,
} from "./referral-rules";
import type { Commission, ReferralAgent } from "./types";

const agent = (over: Partial<ReferralAgent>): ReferralAgent =>
  ({
    id: "a",
    agent_code: "REF-00001",
    full_name: "Dr. Mahbubur Rahman",
    phone: "01712345601",
    agent_type: "DOCTOR",
    is_active: true,
    total_commission_earned: 0,
    total_commission_settled: 0,
    ...over,
  }) as ReferralAgent;

const commission = (over: Partial<Commission>): Commission =>
  ({ id: "c", approval_status: "PENDING", settlement_status: "PENDING", amount_pending: 0, ...over }) as Commission;

describe("referral rules", () => {
  it("never shows a negative outstanding and offers Settle only to an active agent owed money", () => {
    expect(agentOutstanding(agent({ total_commission_earned: 1000, total_commission_settled: 1200 }))).toBe(0);
    expect(canSettle(agent({ total_commission_earned: 1000, total_commission_settled: 1200 }))).toBe(false);
    expect(agentOutstanding(agent({ total_commission_earned: 458.33, total_commission_settled: 450 }))).toBe(8.33);
    expect(canSettle(agent({ total_commission_earned: 10, is_active: false }))).toBe(false);
  });

  it("searches name and code in any case and the phone as typed, within the filters", () => {
    const list = [agent({}), agent({ id: "b", agent_code: "REF-00002", full_name: "Rokeya", agent_type: "STAFF", is_active: false })];
    expect(filterAgents(list, "ref-00002", "ALL", "ALL").map((a) => a.id)).toEqual(["b"]);
    expect(filterAgents(list, "MAHBUB", "ALL", "ALL").map((a) => a.id)).toEqual(["a"]);
    expect(filterAgents(list, "01712", "ALL", "ALL")).toHaveLength(2);
    expect(filterAgents(list, "", "STAFF", "ACTIVE")).toHaveLength(0);
    expect(filterAgents(list, "", "ALL", "ARCHIVED").map((a) => a.id)).toEqual(["b"]);
  });

  it("offers decisions only while both statuses are pending and pays only approved pending rows", () => {
    expect(isUndecided(commission({ approval_status: null }))).toBe(true);
    expect(isUndecided(commission({ approval_status: "APPROVED" }))).toBe(false);
    expect(isUndecided(commission({ settlement_status: "CANCELLED" }))).toBe(false);
    const rows = [
      commission({ id: "1", approval_status: "APPROVED", amount_pending: 450 }),
      commission({ id: "2", approval_status: "APPROVED", amount_pending: 8.33 }),
      commission({ id: "3", amount_pending: 99 }),
      commission({ id: "4", approval_status: "APPROVED", settlement_status: "PAID" }),
    ];
    const payable = payableCommissions(rows);
    expect(payable.map((c) => c.id)).toEqual(["1", "2"]);
    expect(selectedTotal(payable, new Set(["1", "2"]))).toBe(458.33);
    expect(selectedTotal(payable, new Set(["2"]))).toBe(8.33);
  });

  it("counts windows from midnight in Dhaka, the custom one to the midnight after To", () => {
    expect(windowFor("THIS_MONTH", "2026-01-15")).toEqual({
      startDate: "2025-12-31T18:00:00.000Z",
      endDate: "2026-01-31T18:00:00.000Z",
    });
    expect(windowFor("LAST_MONTH", "2026-01-15")).toEqual({
      startDate: "2025-11-30T18:00:00.000Z",
      endDate: "2025-12-31T18:00:00.000Z",
    });
    expect(windowFor("LAST_YEAR", "2026-01-15").startDate).toBe("2024-12-31T18:00:00.000Z");
    expect(windowFor("CUSTOM", "2026-01-15", "2026-02-01", "2026-02-28")).toEqual({
      startDate: "2026-01-31T18:00:00.000Z",
      endDate: "2026-02-28T18:00:00.000Z",
    });
    expect(windowFor("CUSTOM", "2026-01-15", "2026-02-01", "")).toEqual({});
    expect(windowFor("ALL", "2026-01-15")).toEqual({});
    expect(customRangeValid("2026-02-02", "2026-02-01")).toBe(false);
    expect(customRangeValid("2026-02-01", "2026-02-01")).toBe(true);
  });
});
