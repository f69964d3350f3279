/*
 * Defines which system accounts the ledger uses, maps invoice categories and payment methods onto
 * them, and creates any an organisation lacks. ensure_system_accounts sorts and de-duplicates the
 * requested accounts by key and finds the keys already present with one query. It then creates
 * each missing account through insert_under_free_code, which walks forward from the preferred code
 * until an insert succeeds or the key turns up.
 */
#include "modules/finance/system_accounts.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "core/action_error.hpp"
#include "core/json.hpp"

namespace vhms::finance {
namespace {

// ledger_system_accounts returns this list as it stands, so its order is the order callers see.
constexpr std::array kLedgerAccounts = {
    kCashInHand,          kMobileFinancialServices,  kCardGatewayClearing, kBank,
    kPatientsReceivable,  kReferralAgentRecoverable, kPatientRefundsPayable, kVatPayable,
    kReferralCommissionPayable, kConsultationRevenue, kLaboratoryRevenue,  kImagingRevenue,
    kEcgRevenue,          kBedCabinRevenue,          kOtRevenue,           kPharmacyRevenue,
    kAmbulanceRevenue,    kOtherServiceRevenue,      kDiscountsAllowed,    kReferralCommissionExpense,
};

struct Mapping {
    std::string_view code;
    const SystemAccount* account;
};

// Several categories can share one account: XRAY and USG both earn into imaging, and BED and CABIN
// into bed and cabin revenue.
constexpr std::array kRevenueByCategory = {
    Mapping{"CONSULTATION", &kConsultationRevenue}, Mapping{"LAB", &kLaboratoryRevenue},
    Mapping{"XRAY", &kImagingRevenue},              Mapping{"USG", &kImagingRevenue},
    Mapping{"ECG", &kEcgRevenue},                   Mapping{"BED", &kBedCabinRevenue},
    Mapping{"CABIN", &kBedCabinRevenue},            Mapping{"OT", &kOtRevenue},
    Mapping{"PHARMACY", &kPharmacyRevenue},         Mapping{"AMBULANCE", &kAmbulanceRevenue},
    Mapping{"MISC", &kOtherServiceRevenue},
};

// Matching is exact and case-sensitive, so "cash" or "Bkash" finds nothing, and the caller gets
// null.
constexpr std::array kSettlementByMethod = {
    Mapping{"CASH", &kCashInHand},           Mapping{"BKASH", &kMobileFinancialServices},
    Mapping{"NAGAD", &kMobileFinancialServices}, Mapping{"ROCKET", &kMobileFinancialServices},
    Mapping{"UPAY", &kMobileFinancialServices},  Mapping{"VISA", &kCardGatewayClearing},
    Mapping{"MASTERCARD", &kCardGatewayClearing}, Mapping{"SSLCOMMERZ", &kCardGatewayClearing},
    Mapping{"BANK_TRANSFER", &kBank},        Mapping{"BANK", &kBank},
    Mapping{"CHEQUE", &kBank},
};

// A linear scan that returns the first match, or null when none of the small table matches.
template <std::size_t N>
const SystemAccount* find(const std::array<Mapping, N>& table, std::string_view code) {
    for (const auto& m : table)
        if (m.code == code) return m.account;
    return nullptr;
}

// How many codes after the preferred one are tried before giving up.
constexpr int kCodeCandidates = 100;

// Creates the account under its preferred code or the next free one after it; false when all
// of those codes are taken.
bool insert_under_free_code(db::Transaction& tx, std::string_view org_id, const SystemAccount& account) {
    // Every code in the header is all digits, so "4010" parses to 4010 and the loop tries 4010,
    // 4011, and so on up to 4109.
    long long preferred = 0;
    std::from_chars(account.code.data(), account.code.data() + account.code.size(), preferred);
    for (int step = 0; step < kCodeCandidates; ++step) {
        const std::string code = std::to_string(preferred + step);
        // ON CONFLICT without a target skips the row on any unique conflict, whether on the code
        // or on the key, and RETURNING then yields no row.
        auto inserted = tx.exec(
            "INSERT INTO chart_of_accounts (organization_id, account_code, account_name, account_type, system_key) "
            "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING id",
            org_id, code, account.name, account.type, account.key);
        if (!inserted.empty()) return true;
        // Either this key arrived from a racing transaction (done) or the code is taken (next).
        if (!tx.exec("SELECT 1 FROM chart_of_accounts WHERE organization_id = $1 AND system_key = $2", org_id,
                     account.key)
                 .empty())
            return true;
    }
    // Reached only after all the candidate codes were tried and the key still does not exist.
    return false;
}

}  // namespace

// A view over the static table, so it stays valid for the life of the program.
std::span<const SystemAccount> ledger_system_accounts() { return kLedgerAccounts; }

// An unknown or empty category falls back to Other Service Revenue instead of failing.
const SystemAccount& revenue_account_for(std::string_view invoice_category) {
    const SystemAccount* account = find(kRevenueByCategory, invoice_category);
    return account ? *account : kOtherServiceRevenue;
}

const SystemAccount* settlement_account_for(std::string_view payment_method) {
    return find(kSettlementByMethod, payment_method);
}

// The span is copied because it is read-only and the list has to be sorted.
void ensure_system_accounts(db::Transaction& tx, std::string_view org_id, std::span<const SystemAccount> accounts) {
    // Created in key order, so two transactions creating overlapping sets never wait on each other in a circle.
    std::vector<SystemAccount> wanted(accounts.begin(), accounts.end());
    std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    // Duplicate keys are dropped so no account is inserted twice and the count check below
    // compares distinct keys.
    wanted.erase(std::unique(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.key == b.key; }),
                 wanted.end());
    // The keys go to SQL as one JSON array parameter, and jsonb_array_elements_text expands it
    // into a set for the IN test.
    Json keys = Json::array();
    for (const auto& a : wanted) keys.push_back(a.key);
    auto present = tx.exec(
        "SELECT system_key FROM chart_of_accounts WHERE organization_id = $1 "
        "AND system_key IN (SELECT jsonb_array_elements_text($2::jsonb))",
        org_id, keys.dump());
    // Quick exit when every distinct wanted key already has a row; this relies on each key
    // appearing at most once per organisation.
    if (present.size() == static_cast<int>(wanted.size())) return;
    for (const auto& account : wanted) {
        bool found = false;
        // A linear search through the few returned keys for this account.
        for (int r = 0; r < present.size() && !found; ++r) found = present[r].str(0) == account.key;
        if (found) continue;
        // The message names the preferred code and the account, so the refusal shows which code
        // range is full.
        if (!insert_under_free_code(tx, org_id, account))
            throw ActionError("No free account code after " + std::string(account.code) + " for the system account " +
                              std::string(account.name) + ".");
    }
}

}  // namespace vhms::finance
