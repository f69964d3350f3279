/*
 * Seeds the demo organisation with referral agents, their attributions, commission decisions and
 * one settlement. Everything goes through the module's own procedures, so the same checks, ledger
 * entries and totals apply. Each seed runs in one transaction that commits at the end and skips
 * what an earlier run already made, so it can run again.
 */
#include "core/hospital_profile.hpp"
#include "modules/referrals/agents.hpp"
#include "modules/referrals/attributions.hpp"
#include "modules/referrals/commission_procedures.hpp"
#include "modules/referrals/referral_rules.hpp"
#include "modules/referrals/referrals_module.hpp"

namespace vhms::referrals {
namespace {

// Describes one seeded agent. A null registration number or attributed patient means there is
// none.
struct DemoAgent {
    const char* full_name;
    const char* type;
    const char* phone;
    std::int64_t rate;
    const char* registration_no;
    bool ethics;
    const char* attributed_patient;  // a patient of the patients module's demo
    bool archived;
};

constexpr DemoAgent kAgents[] = {
    {"Dr. Mahbubur Rahman", "DOCTOR", "01712345601", 1000, "A-23456", true, "d0000000-0000-4000-8000-000000000001",
     false},
    {"Md. Shahidul Islam", "COMMUNITY_PC", "01812345602", 1500, nullptr, false, "d0000000-0000-4000-8000-000000000004",
     false},
    {"Green Life Diagnostic Partners", "ORGANIZATION", "01912345603", 750, nullptr, false,
     "d0000000-0000-4000-8000-000000000006", false},
    {"Rokeya Sultana", "STAFF", "01512345604", 500, nullptr, false, "d0000000-0000-4000-8000-000000000003", false},
    {"Jamal Uddin", "COMMUNITY_PC", "01612345605", 1200, nullptr, false, nullptr, true},
};

// The referred demo invoices, by the request id the invoices' demo issues them under.
constexpr const char* kPaidInvoice = "b1000000-0000-4000-8000-000000000006";
constexpr const char* kApprovedInvoice = "b1000000-0000-4000-8000-000000000007";
constexpr const char* kRejectedInvoice = "b1000000-0000-4000-8000-000000000009";
constexpr const char* kSettlementRequest = "b2000000-0000-4000-8000-000000000001";

// The commission on the demo invoice, while both its statuses are PENDING.
std::optional<std::string> undecided_commission(db::Transaction& tx, const char* invoice_request) {
    // The match is on the invoice's request id, not its number.
    const auto r = tx.exec("SELECT c.id FROM referral_commissions c JOIN invoices i ON i.id = c.invoice_id "
                           "WHERE i.organization_id = $1 AND i.request_id = $2::uuid "
                           " AND c.approval_status = 'PENDING' AND c.settlement_status = 'PENDING'",
                           hospital_organization_id(), invoice_request);
    return r.empty() ? std::nullopt : std::optional(r[0].str(0));
}

}  // namespace

// Agents are created, attributed and archived one at a time, in the order of kAgents.
void seed_referrals_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    for (const auto& d : kAgents) {
        // An agent with the same phone in the organisation counts as already seeded, so its
        // attribution and archiving are skipped too.
        if (!tx.exec("SELECT 1 FROM referral_agents WHERE organization_id = $1 AND phone = $2", org, d.phone).empty())
            continue;
        NewAgent agent{.full_name = d.full_name, .agent_type = d.type, .phone = d.phone, .rate = d.rate,
                       .address = "Dhaka", .ethics_acknowledged = d.ethics};
        if (d.registration_no) agent.license_no = d.registration_no;
        const std::string id = create_referral_agent_atomic(tx, org, agent);
        // Attribution must come before archiving because attribute_referral refuses an inactive
        // agent.
        if (d.attributed_patient)
            attribute_referral(tx, org, {.patient_id = d.attributed_patient, .agent_id = id,
                                         .notes = "Attributed during patient registration"});
        if (d.archived) deactivate_referral_agent(tx, org, id);
    }
    tx.commit();
}

// Without commissions on the referred demo invoices, this seed changes nothing.
void seed_commission_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    // Only commissions still undecided are approved or rejected, so a second run leaves them as
    // they are.
    for (const char* invoice : {kPaidInvoice, kApprovedInvoice})
        if (const auto id = undecided_commission(tx, invoice))
            approve_referral_commission_atomic(tx, org, *id, std::string("Verified against the referral slip"), "");
    if (const auto id = undecided_commission(tx, kRejectedInvoice))
        reject_referral_commission_atomic(tx, org, *id, "Patient came on their own; no referral slip", "");
    // An approved commission is still selected after it has been paid on an earlier run. The fixed
    // request id then makes the settlement a replay of the first, and the agent id taken from the
    // row satisfies the settlement's agent check.
    const auto paid = tx.exec("SELECT c.id, c.referral_agent_id FROM referral_commissions c "
                              "JOIN invoices i ON i.id = c.invoice_id WHERE i.organization_id = $1 "
                              " AND i.request_id = $2::uuid AND c.approval_status = 'APPROVED'",
                              org, kPaidInvoice);
    if (!paid.empty())
        settle_referral_commissions_atomic(tx, org,
                                           {.agent_id = paid[0].str(1),
                                            .commission_ids = {paid[0].str(0)},
                                            .payment_method = "BKASH",
                                            .transaction_reference = std::string("BK-DEMO-20260107"),
                                            .notes = std::string("Monthly referral incentive"),
                                            .request_id = std::string(kSettlementRequest)});
    tx.commit();
}

}  // namespace vhms::referrals
