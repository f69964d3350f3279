import { callAction } from "../../core/backend/actions";
import { newRequestId } from "../../core/backend/request-id";
import { collectPayment } from "./payment-api";
import type { EpisodeBillingOverview } from "./episode-types";

// The episode panel's actions, typed. Amounts are decimal taka; the server computes every total.

export const getEpisodeBillingPreview = (patientId: string, episodeId?: string | null) =>
  callAction<EpisodeBillingOverview>("getEpisodeBillingPreviewAction", episodeId ? { patientId, episodeId } : { patientId });

export interface ChargeForm {
  category?: string;
  itemName: string;
  quantity: number;
  unitPrice: number;
  notes?: string;
}

export const addEpisodeServiceCharge = (episodeId: string, patientId: string, charge: ChargeForm) =>
  callAction<{ chargeId: string }>("addEpisodeServiceChargeAction", { episodeId, patientId, ...charge });

export const editEpisodeServiceCharge = (chargeId: string, charge: ChargeForm) =>
  callAction<{ chargeId: string }>("editEpisodeServiceChargeAction", { chargeId, ...charge });

export const deleteEpisodeServiceCharge = (chargeId: string) =>
  callAction<{ success: boolean }>("deleteEpisodeServiceChargeAction", { chargeId });

export const waiveEpisodeService = (args: {
  patientId: string;
  episodeId: string;
  referenceId: string;
  serviceCategory: string;
  itemName: string;
  waivedAmount: number;
  waiverReason: string;
}) => callAction<{ waiverId: string }>("waiveEpisodeServiceAction", args);

export const restoreEpisodeServiceWaiver = (waiverId: string, restorationReason: string) =>
  callAction<{ success: boolean }>("restoreEpisodeServiceWaiverAction", { waiverId, restorationReason });

export interface SettlementResult {
  invoiceId: string;
  invoiceNumber: string;
  grandTotal: number;
  paidAmount: number;
  dueAmount: number;
  status: string;
}

export const prepareEpisodeSettlement = (args: {
  patientId: string;
  episodeId: string;
  discountAmount: number;
  discountReason?: string;
  referralAgentId?: string | null;
  excludedReferenceIds?: string[];
}) =>
  callAction<SettlementResult>("prepareEpisodeSettlementAction", {
    ...args,
    initialPaymentAmount: 0,
    paymentMethod: "CASH",
    requestId: newRequestId(),
  });

export const collectSettlementPayment = (invoiceId: string, amount: number, paymentMethod: string, notes: string) =>
  collectPayment({ invoiceId, amount, paymentMethod, notes: notes.trim() || "Episode final settlement payment", requestId: newRequestId() });

export interface DischargeForm {
  dischargeType: string;
  finalDiagnosis: string;
  hospitalCourse: string;
  dischargeAdvice: string;
  followupInstructions: string;
}

export const completeEpisodeDischarge = (patientId: string, episodeId: string, form: DischargeForm) =>
  callAction<{ dischargedAt: string; episodeId: string }>("completeEpisodeDischargeAction", { patientId, episodeId, ...form });

export interface AgentOption {
  id: string;
  full_name: string;
}

export const searchReferralAgents = () => callAction<AgentOption[]>("searchReferralAgentsAction", {});
