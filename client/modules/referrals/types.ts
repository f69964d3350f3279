// The referral records as the service answers them (snake_case rows, money in taka).

export type AgentType = "DOCTOR" | "COMMUNITY_PC" | "ORGANIZATION" | "STAFF";
export type ApprovalStatus = "PENDING" | "APPROVED" | "REJECTED";
export type SettlementStatus = "PENDING" | "PARTIAL" | "PAID" | "CANCELLED" | "REVERSED";
export type PayoutMethod = "BANK_TRANSFER" | "CASH" | "BKASH" | "NAGAD" | "ROCKET" | "UPAY";

export interface ReferralAgent {
  id: string;
  agent_code: string;
  full_name: string;
  phone: string;
  email: string | null;
  address: string | null;
  agent_type: AgentType;
  professional_registration_no: string | null;
  commission_rate_percent: number;
  is_commission_eligible: boolean;
  bmdc_ethics_acknowledged: boolean;
  compliance_notes: string | null;
  notes: string | null;
  is_active: boolean;
  archived_at: string | null;
  total_commission_earned: number;
  total_commission_settled: number;
  created_at: string;
}

export interface Commission {
  id: string;
  referral_agent_id: string;
  referral_code_snapshot: string;
  referral_name_snapshot: string;
  invoice_id: string | null;
  invoice_number: string;
  billing_subtotal: number;
  discount_amount: number;
  commission_base_amount: number;
  commission_rate_percent: number;
  commission_amount: number;
  amount_paid: number;
  amount_pending: number;
  approval_status: ApprovalStatus | null;
  settlement_status: SettlementStatus;
  created_at: string;
  invoice: { invoice_number: string; grand_total: number; status: string } | null;
  patient: { full_name: string | null; patient_code: string | null } | null;
}

export interface Settlement {
  id: string;
  settlement_number: string;
  settlement_date: string;
  referral_agent_id: string;
  agent_code: string;
  full_name: string;
  payment_method: PayoutMethod;
  transaction_reference: string | null;
  net_paid_amount: number;
  status: string;
  created_at: string;
}

export interface RateChange {
  id: string;
  old_rate: number;
  new_rate: number;
  reason: string | null;
  created_at: string;
}

export interface AgentProfile {
  agent: ReferralAgent;
  commissions: Commission[];
  settlements: Settlement[];
  rateHistory: RateChange[];
  attributions: unknown[];
}

export interface SummaryMetrics {
  totalAgents: number;
  activeAgents: number;
  totalReferredPatients: number;
  totalBilledBase: number;
  totalCommissionEarned: number;
  totalCommissionPending: number;
  totalCommissionSettled: number;
}

export interface Analytics {
  summary: {
    total_referred_patients: number;
    opd_referrals: number;
    ipd_referrals: number;
    critical_care_referrals: number;
    gross_revenue: number;
    total_discount: number;
    net_revenue: number;
    commission_earned: number;
    commission_approved: number;
    commission_paid: number;
    commission_outstanding: number;
  };
  monthly: {
    month: string;
    month_name: string;
    referred_patients: number;
    gross_billing: number;
    admission_discount: number;
    net_revenue: number;
    commission_earned: number;
    commission_paid: number;
  }[];
  yearly: { year: number; patients: number; net_revenue: number; commission: number; paid: number }[];
  top_agents: {
    agent_id: string;
    agent_code: string;
    full_name: string;
    agent_type: AgentType;
    bmdc_ethics_acknowledged: boolean;
    patient_count: number;
    net_revenue: number;
    commission: number;
  }[];
}

export interface NewPartner {
  fullName: string;
  agentType: AgentType;
  phone: string;
  email?: string;
  address?: string;
  professionalRegistrationNo?: string;
  commissionRatePercent: number;
  isCommissionEligible: boolean;
  bmdcEthicsAcknowledged?: boolean;
  complianceNotes?: string;
}
