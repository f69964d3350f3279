import { callAction } from "../../core/backend/actions";
import type { ConsultDoctor } from "./composer-rules";
import type { Invoice } from "./invoice-types";

// The actions the invoice composer calls beyond the patient, test and tariff ones it shares.

export interface BillingAgent {
  id: string;
  agent_code: string | null;
  full_name: string;
  commission_rate_percent: number | null;
}

export interface ReferralAttribution {
  referralAgentId: string;
  agentCode: string | null;
  fullName: string | null;
  commissionRatePercent: number | null;
  source: "ADMISSION" | "REGISTRATION";
}

export const searchReferralAgentsForBilling = () => callAction<BillingAgent[]>("searchReferralAgentsForBillingAction", {});

export const getPatientReferralAttribution = (patientId: string) =>
  callAction<ReferralAttribution | null>("getPatientReferralAttributionAction", { patientId });

export const getConsultDoctors = () => callAction<{ doctors: ConsultDoctor[] }>("getDoctorsAction");

export interface CreateInvoiceRequest {
  patientId: string;
  items: { category: string; itemName: string; unitPrice: number; quantity: number; referenceId?: string }[];
  discountAmount: number;
  discountReason?: string;
  initialPaymentAmount: number;
  paymentMethod: string;
  referralAgentId?: string;
  referralCommissionRate?: number;
  noReferral: boolean;
  // Written to the record only where it has none.
  patientAddress?: string;
  patientAge?: number;
  requestId: string;
}

export const createInvoice = (input: CreateInvoiceRequest) =>
  callAction<{ invoice: Invoice; invoice_id: string; invoice_number: string }>("createInvoiceAction", input);
