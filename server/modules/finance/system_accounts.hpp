#pragma once
#include <span>
#include <string_view>

#include "core/db/transaction.hpp"

namespace vhms::finance {

// An account every organisation has because a module posts to it. It is found by its key, so
// an accountant renaming or renumbering it never breaks posting; the code is where it is
// created, or the next free code after it when an accountant already uses that one.
struct SystemAccount {
    std::string_view key;
    std::string_view code;
    std::string_view name;
    std::string_view type;  // ASSET, LIABILITY, EQUITY, REVENUE or EXPENSE
};

inline constexpr SystemAccount kCashInHand{"CASH_IN_HAND", "1010", "Cash in Hand", "ASSET"};
inline constexpr SystemAccount kMobileFinancialServices{"MOBILE_FINANCIAL_SERVICES", "1020",
                                                        "Mobile Financial Services", "ASSET"};
inline constexpr SystemAccount kCardGatewayClearing{"CARD_GATEWAY_CLEARING", "1030", "Card & Gateway Clearing",
                                                    "ASSET"};
inline constexpr SystemAccount kBank{"BANK", "1040", "Bank", "ASSET"};
inline constexpr SystemAccount kPatientsReceivable{"PATIENTS_RECEIVABLE", "1100", "Patients' Receivable", "ASSET"};
// Commission paid on an invoice later voided: the agent owes it back.
inline constexpr SystemAccount kReferralAgentRecoverable{"REFERRAL_AGENT_RECOVERABLE", "1160",
                                                         "Referral Agent Recoverable", "ASSET"};
inline constexpr SystemAccount kPatientRefundsPayable{"PATIENT_REFUNDS_PAYABLE", "2110", "Patient Refunds Payable",
                                                      "LIABILITY"};
inline constexpr SystemAccount kVatPayable{"VAT_PAYABLE", "2120", "VAT Payable", "LIABILITY"};
inline constexpr SystemAccount kReferralCommissionPayable{"REFERRAL_COMMISSION_PAYABLE", "2130",
                                                          "Referral Commission Payable", "LIABILITY"};
inline constexpr SystemAccount kConsultationRevenue{"REVENUE_CONSULTATION", "4010", "Consultation Revenue", "REVENUE"};
inline constexpr SystemAccount kLaboratoryRevenue{"REVENUE_LAB", "4020", "Laboratory Revenue", "REVENUE"};
inline constexpr SystemAccount kImagingRevenue{"REVENUE_IMAGING", "4030", "Radiology & Imaging Revenue", "REVENUE"};
inline constexpr SystemAccount kEcgRevenue{"REVENUE_ECG", "4040", "ECG & Cardiac Diagnostics Revenue", "REVENUE"};
inline constexpr SystemAccount kBedCabinRevenue{"REVENUE_BED_CABIN", "4050", "Bed & Cabin Revenue", "REVENUE"};
inline constexpr SystemAccount kOtRevenue{"REVENUE_OT", "4060", "Operation Theatre Revenue", "REVENUE"};
inline constexpr SystemAccount kPharmacyRevenue{"REVENUE_PHARMACY", "4070", "Pharmacy Sales Revenue", "REVENUE"};
inline constexpr SystemAccount kAmbulanceRevenue{"REVENUE_AMBULANCE", "4080", "Ambulance Revenue", "REVENUE"};
inline constexpr SystemAccount kOtherServiceRevenue{"REVENUE_OTHER", "4090", "Other Service Revenue", "REVENUE"};
// Contra-revenue: concessions given on invoices carry a debit balance here.
inline constexpr SystemAccount kDiscountsAllowed{"DISCOUNTS_ALLOWED", "4900", "Discounts Allowed", "REVENUE"};

inline constexpr SystemAccount kReferralCommissionExpense{"REFERRAL_COMMISSION_EXPENSE", "5410",
                                                          "Referral Commission Expense", "EXPENSE"};

// The accounts above, in chart order: what every organisation's chart starts with.
std::span<const SystemAccount> ledger_system_accounts();

// The revenue account of an invoice line category (CONSULTATION, LAB, XRAY, ...); a category
// without its own account earns into Other Service Revenue.
const SystemAccount& revenue_account_for(std::string_view invoice_category);

// The account a payment channel settles into (CASH, BKASH, VISA, BANK_TRANSFER, ...); null for
// a channel the ledger does not know, which the caller refuses.
const SystemAccount* settlement_account_for(std::string_view payment_method);

// Creates those of `accounts` the organisation lacks. Idempotent, and safe when two
// transactions create the same account at once (one creates it, the other finds it).
void ensure_system_accounts(db::Transaction& tx, std::string_view org_id, std::span<const SystemAccount> accounts);

}  // namespace vhms::finance
