import { callAction } from "../../core/backend/actions";
import type {
  AgentProfile,
  Analytics,
  Commission,
  NewPartner,
  PayoutMethod,
  ReferralAgent,
  Settlement,
  SummaryMetrics,
} from "./types";

// The referral page's actions, typed; every screen of this folder reaches the service through here.

export const getReferralAgents = () => callAction<ReferralAgent[]>("getReferralAgentsAction");
export const getReferralAgentById = (agentId: string) => callAction<AgentProfile>("getReferralAgentByIdAction", { agentId });
export const createReferralAgent = (partner: NewPartner) => callAction<ReferralAgent>("createReferralAgentAction", partner);
export const updateReferralAgentRate = (agentId: string, newRatePercent: number, reason: string) =>
  callAction<{ success: boolean }>("updateReferralAgentRateAction", { agentId, newRatePercent, reason });
export const deactivateReferralAgent = (agentId: string) =>
  callAction<{ success: boolean }>("deactivateReferralAgentAction", { agentId });

export const getReferralCommissions = (args: { agentId?: string; settlementStatus?: string; limit?: number } = {}) =>
  callAction<Commission[]>("getReferralCommissionsAction", args);
export const approveCommission = (commissionId: string) =>
  callAction<{ success: boolean }>("approveCommissionAction", { commissionId });
export const rejectCommission = (commissionId: string, reason: string) =>
  callAction<{ success: boolean }>("rejectCommissionAction", { commissionId, reason });

export interface Payout {
  agentId: string;
  commissionIds: string[];
  paymentMethod: PayoutMethod;
  transactionReference: string;
  notes: string;
  requestId: string;
}
export const settleReferralCommissions = (payout: Payout) =>
  callAction<{ settlementNumber: string; netPaidAmount: number }>("settleReferralCommissionsAction", payout);
export const getReferralSettlements = (agentId?: string) =>
  callAction<Settlement[]>("getReferralSettlementsAction", agentId ? { agentId } : {});

export const getReferralSummaryMetrics = () => callAction<SummaryMetrics>("getReferralSummaryMetricsAction");
export const getReferralPerformanceAnalytics = (args: { agentId?: string; startDate?: string; endDate?: string }) =>
  callAction<Analytics>("getReferralPerformanceAnalyticsAction", args);
